#version 110
// Element picture times the modulation picture, the vertex colour and the
// material's colour.
uniform sampler2D elemTex;
uniform sampler2D modTex;
uniform vec4 modColor;

varying vec2 elemCoord;
varying vec2 modCoord;
varying vec4 vertexColor;

void main()
{
    gl_FragColor = texture2D(elemTex, elemCoord) * texture2D(modTex, modCoord) * vertexColor * modColor;
}
