#version 110
// Screen-space drawing: positions arrive in pixels with y negated (y grows
// upward from the top edge) and become clip space through the four HUD values.
uniform float invHalfScreenWidth;
uniform float invHalfScreenHeight;
uniform float xOffset;
uniform float yOffset;

attribute vec3 inPos;
attribute vec2 inTex0;
attribute vec2 inTex1;
attribute vec4 inColor;

varying vec2 elemCoord;
varying vec2 modCoord;
varying vec4 vertexColor;

void main()
{
    gl_Position = vec4(inPos.x * invHalfScreenWidth - 1.0 + xOffset,
                       inPos.y * invHalfScreenHeight + 1.0 - yOffset, 0.0, 1.0);
    elemCoord = inTex0;
    modCoord = inTex1;
    vertexColor = inColor;
}
