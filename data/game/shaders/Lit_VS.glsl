#version 110
// A model of the monitor scene at the origin: world positions and normals for
// the lighting, the linear depth between the camera's near and far planes.
uniform mat4 wvpMat;
uniform vec4 camPos;
uniform float nearPlaneDepth;
uniform float invNearFarPlaneDepth;

attribute vec3 inPos;
attribute vec3 inNormal;
attribute vec2 inTex0;

varying vec3 worldPos;
varying vec3 worldNormal;
varying vec2 texCoord;
varying float depth;

void main()
{
    gl_Position = wvpMat * vec4(inPos, 1.0);
    worldPos = inPos;
    worldNormal = inNormal;
    texCoord = inTex0;
    depth = clamp((distance(inPos, camPos.xyz) - nearPlaneDepth) * invNearFarPlaneDepth, 0.0, 1.0);
}
