#version 110
// A picture times a colour that fades it. The effect list defines PICTURE
// and TINT as the names the material answers.
uniform sampler2D PICTURE;
uniform vec4 TINT;

varying vec2 texCoord;

void main()
{
    gl_FragColor = texture2D(PICTURE, texCoord) * TINT;
}
