#version 110
// Bloom. Making it, at a sixteenth of the screen: a nine-tap blur of the
// colour buffer a bloom-scale step apart that keeps only what is brighter
// than a threshold; while paused under a menu the whole picture is blurred
// and darkened by the backdrop's opacity instead. Using it, at the full
// screen, where every tap costs: two filtered taps of the small bloom
// buffer half a step either side, which the enlargement smooths, added back
// over the frame, or while paused the blurred, darkened picture laid over
// the frame with the backdrop's opacity. Outside the pause the final quad
// (FINAL) does the adding itself as it copies the frame out, saving a
// full-screen blended pass: BloomMix holds the frame's weight and the bloom's.
uniform sampler2D SOURCE;
uniform vec4 BloomScale;
#if defined(FINAL)
uniform sampler2D ColorBuffer;
uniform vec4 BloomMix;
#else
uniform float PauseOpacity;
#endif

varying vec2 texCoord;

vec3 Blur()
{
    vec3 sum = vec3(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture2D(SOURCE, texCoord + vec2(float(x), float(y)) * BloomScale.xy).rgb;
    return sum / 9.0;
}

vec3 Enlarged()
{
    vec2 half_step = 0.5 * BloomScale.xy;
    return 0.5 * (texture2D(SOURCE, texCoord + half_step).rgb + texture2D(SOURCE, texCoord - half_step).rgb);
}

void main()
{
#if defined(FINAL)
    vec3 frame = texture2D(ColorBuffer, texCoord).rgb;
    gl_FragColor = vec4(clamp(frame * BloomMix.x + Enlarged() * BloomMix.y, 0.0, 1.0), 1.0);
#elif defined(MAKE) && !defined(PAUSED)
    gl_FragColor = vec4(max(Blur() - 0.6, 0.0) * 2.5 * (1.0 - PauseOpacity), 1.0);
#elif defined(MAKE)
    gl_FragColor = vec4(Blur() * (1.0 - 0.5 * PauseOpacity), 1.0);
#elif !defined(PAUSED)
    gl_FragColor = vec4(Enlarged() * (1.0 - PauseOpacity), 1.0);
#else
    gl_FragColor = vec4(Enlarged(), PauseOpacity);
#endif
}
