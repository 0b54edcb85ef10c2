#version 110
// An underlay panel: the unit quad placed in menu units by the panel's
// matrix (y down), then to clip space through the menu's pixel scale and its
// border and slide offsets. The texture coordinate runs 0 to 1 across the
// panel; the fragment shader slices it.
uniform mat4 wvpMat;
uniform float invHalfScreenWidth;
uniform float invHalfScreenHeight;
uniform float xOffset;
uniform float yOffset;

attribute vec3 inPos;
attribute vec2 inTex0;

varying vec2 panelCoord;

void main()
{
    vec4 p = wvpMat * vec4(inPos, 1.0);
    gl_Position = vec4(p.x * invHalfScreenWidth - 1.0 + xOffset, 1.0 - p.y * invHalfScreenHeight - yOffset, 0.0, 1.0);
    panelCoord = inTex0;
}
