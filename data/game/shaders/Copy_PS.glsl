#version 110
// The picture as it is, texel for texel: the frame carries no alpha of its own.
uniform sampler2D PICTURE;

varying vec2 texCoord;

void main()
{
    gl_FragColor = vec4(texture2D(PICTURE, texCoord).rgb, 1.0);
}
