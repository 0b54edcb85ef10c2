#version 110
// The composed frame with the brightness setting applied as a power:
// a factor below 1 lifts the dark tones, above 1 deepens them.
uniform sampler2D FinalPassBackbuffer;
uniform float Brightness;

varying vec2 texCoord;

void main()
{
    vec3 colour = texture2D(FinalPassBackbuffer, texCoord).rgb;
    gl_FragColor = vec4(pow(max(colour, vec3(0.0)), vec3(Brightness)), 1.0);
}
