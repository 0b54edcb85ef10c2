#version 110
uniform float BackdropOpacity;

varying vec4 vertexColor;

void main()
{
    gl_FragColor = vec4(vertexColor.rgb, vertexColor.a * BackdropOpacity);
}
