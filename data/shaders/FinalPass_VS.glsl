#version 110
// Full-screen quad turned by the screen rotation ("tate" modes).
uniform mat4 tateMat;

attribute vec3 inPos;
attribute vec2 inTex0;

varying vec2 texCoord;

void main()
{
    gl_Position = tateMat * vec4(inPos.xy, 0.0, 1.0);
    texCoord = inTex0;
}
