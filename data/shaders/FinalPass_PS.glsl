#version 110
// The composed frame scaled by the brightness factor: above 1 it brightens,
// below 1 it darkens; what goes past white stays white.
uniform sampler2D FinalPassBackbuffer;
uniform float Brightness;

varying vec2 texCoord;

void main()
{
    vec3 colour = texture2D(FinalPassBackbuffer, texCoord).rgb;
    gl_FragColor = vec4(clamp(colour * Brightness, 0.0, 1.0), 1.0);
}
