#version 110
// A full-screen quad in clip space, scaled by the overscan setting ("overscan"
// is its inverse): below 1 it leaves a black margin, above 1 the picture's
// edges fall outside the screen. It lies at the normalised depth of the game
// camera's near plane.
uniform float overscan;
uniform float nearPlaneDepth;
uniform float invNearFarPlaneDepth;

attribute vec3 inPos;
attribute vec2 inTex0;

varying vec2 texCoord;

void main()
{
    float depth = clamp(nearPlaneDepth * invNearFarPlaneDepth, 0.0, 1.0);
    gl_Position = vec4(inPos.xy / overscan, depth * 2.0 - 1.0, 1.0);
    texCoord = inTex0;
}
