#version 110
// Bloom: a nine-tap blur of the source a bloom-scale step apart. Making it
// keeps only what is brighter than a threshold; while paused under a menu the
// whole picture is blurred and darkened by the backdrop's opacity instead.
// Using it adds the blurred bloom back, or while paused lays the blurred,
// darkened picture over the frame with the backdrop's opacity.
uniform sampler2D SOURCE;
uniform vec4 BloomScale;
uniform float PauseOpacity;

varying vec2 texCoord;

vec3 Blur()
{
    vec3 sum = vec3(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture2D(SOURCE, texCoord + vec2(float(x), float(y)) * BloomScale.xy).rgb;
    return sum / 9.0;
}

void main()
{
    vec3 blurred = Blur();
#if defined(MAKE) && !defined(PAUSED)
    gl_FragColor = vec4(max(blurred - 0.6, 0.0) * 2.5 * (1.0 - PauseOpacity), 1.0);
#elif defined(MAKE)
    gl_FragColor = vec4(blurred * (1.0 - 0.5 * PauseOpacity), 1.0);
#elif !defined(PAUSED)
    gl_FragColor = vec4(blurred * (1.0 - PauseOpacity), 1.0);
#else
    gl_FragColor = vec4(blurred, PauseOpacity);
#endif
}
