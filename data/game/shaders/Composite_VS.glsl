#version 110
// A full-window quad (the composite frame, the plain path's picture): clip-space
// corners at the near plane's normalised depth.
uniform float nearPlaneDepth;
uniform float invNearFarPlaneDepth;

attribute vec3 inPos;
attribute vec2 inTex0;

varying vec2 texCoord;

void main()
{
    float depth = clamp(nearPlaneDepth * invNearFarPlaneDepth, 0.0, 1.0);
    gl_Position = vec4(inPos.xy, depth * 2.0 - 1.0, 1.0);
    texCoord = inTex0;
}
