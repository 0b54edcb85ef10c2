#version 110
// The band spans x from -1 to 1 and, after the height matrix, y from 0 down
// to minus its height in pixels; the top of the screen is y = 0.
uniform mat4 wvpMat;
uniform float invHalfScreenHeight;

attribute vec3 inPos;
attribute vec4 inColor;

varying vec4 vertexColor;

void main()
{
    vec4 p = wvpMat * vec4(inPos, 1.0);
    gl_Position = vec4(p.x, 1.0 + p.y * invHalfScreenHeight, 0.0, 1.0);
    vertexColor = inColor;
}
