#version 110
uniform sampler2D ZRBTexture;
uniform vec4 ModColor;

varying vec2 texCoord;

void main()
{
    gl_FragColor = texture2D(ZRBTexture, texCoord) * ModColor;
}
