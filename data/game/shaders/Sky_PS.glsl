#version 110
// The dim room behind the monitor, darker further away.
uniform vec4 SkyColor;

varying float depth;

void main()
{
    gl_FragColor = vec4(SkyColor.rgb * (1.5 - depth), 1.0);
}
