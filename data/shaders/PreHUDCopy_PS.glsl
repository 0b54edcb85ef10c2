#version 110
// The scene as rendered, faded by the title screens.
uniform sampler2D PreHUDPassBackbuffer;
uniform float FadeOut;

varying vec2 texCoord;

void main()
{
    gl_FragColor = vec4(texture2D(PreHUDPassBackbuffer, texCoord).rgb * FadeOut, 1.0);
}
