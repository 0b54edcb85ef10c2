#version 110
// A quad whose corners are already in clip space.
attribute vec3 inPos;
attribute vec2 inTex0;

varying vec2 texCoord;

void main()
{
    gl_Position = vec4(inPos.xy, 0.0, 1.0);
    texCoord = inTex0;
}
