#version 110
// The quad's picture times the modulation picture, tinted by the button's
// selection colour and faded with its menu.
uniform sampler2D elemTex;
uniform sampler2D modTex;
uniform vec4 modColor;
uniform vec4 SelectionColor;
uniform vec4 OpacityColor;

varying vec2 texCoord;

void main()
{
    gl_FragColor = texture2D(elemTex, texCoord) * texture2D(modTex, texCoord) * modColor * SelectionColor * OpacityColor;
}
