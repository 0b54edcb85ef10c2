#version 110
// The carousel quad placed and swung by the material's matrix.
uniform mat4 wvpMat;

attribute vec3 inPos;
attribute vec2 inTex0;

varying vec2 texCoord;

void main()
{
    vec4 p = wvpMat * vec4(inPos, 1.0);
    gl_Position = vec4(p.xy, 0.0, p.w);
    texCoord = inTex0;
}
