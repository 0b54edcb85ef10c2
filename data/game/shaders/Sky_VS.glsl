#version 110
// The sky box around the camera, with its linear depth between the planes.
uniform mat4 wvpMat;
uniform float nearPlaneDepth;
uniform float invNearFarPlaneDepth;

attribute vec3 inPos;

varying float depth;

void main()
{
    gl_Position = wvpMat * vec4(inPos, 1.0);
    depth = clamp((length(inPos) - nearPlaneDepth) * invNearFarPlaneDepth, 0.0, 1.0);
}
