#version 110
// The splash's 3D emblem. The engine's projections give depth from 0 at the
// near plane to 1 at the far plane; like every 3D shader, map it onto GL's
// -w..w clip range.
uniform mat4 wvpMat;
uniform mat4 worldMat;
uniform vec4 camPos;

attribute vec3 inPos;
attribute vec3 inNormal;
attribute vec2 inTex0;

varying vec2 texCoord;
varying vec3 worldNormal;
varying vec3 toCamera;

void main()
{
    vec4 world = worldMat * vec4(inPos, 1.0);
    gl_Position = wvpMat * world;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    texCoord = inTex0;
    worldNormal = (worldMat * vec4(inNormal, 0.0)).xyz;
    toCamera = camPos.xyz - world.xyz;
}
