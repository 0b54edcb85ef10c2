#version 110
uniform sampler2D CalibrationTex;
uniform vec4 OpacityColor;

varying vec2 texCoord;

void main()
{
    gl_FragColor = texture2D(CalibrationTex, texCoord) * OpacityColor;
}
