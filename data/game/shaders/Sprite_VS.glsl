#version 110
// A sprite quad through its camera's matrix, its texture coordinates moved
// to the animation frame by the sprite's texture matrix.
uniform mat4 wvpMat;
uniform mat4 uvMat;

attribute vec3 inPos;
attribute vec2 inTex0;

varying vec2 texCoord;

void main()
{
    gl_Position = wvpMat * vec4(inPos, 1.0);
    texCoord = (uvMat * vec4(inTex0, 0.0, 1.0)).xy;
}
