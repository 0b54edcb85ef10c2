#version 110
// A room mesh or sprite quad through its camera's matrix.
uniform mat4 wvpMat;

attribute vec3 inPos;
attribute vec2 inTex0;

varying vec2 texCoord;

void main()
{
    gl_Position = wvpMat * vec4(inPos, 1.0);
    texCoord = inTex0;
}
