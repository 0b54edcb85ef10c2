#version 110
// Edge smoothing: where the brightness of the four neighbours differs enough,
// the pixel is blended with samples taken along the edge (across the steeper
// brightness change), STEPS on each side; more steps follow longer edges.
// The effect list defines STEPS and THRESHOLD (the least brightness range
// that counts as an edge) per quality level.

uniform sampler2D PreHUDPassBackbuffer;
uniform vec4 rcpFrame;
uniform bool bUseFXAA;
uniform float FadeOut;

varying vec2 texCoord;

float luma(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

vec3 smoothed(vec2 uv)
{
    vec3 centre = texture2D(PreHUDPassBackbuffer, uv).rgb;
    vec3 north = texture2D(PreHUDPassBackbuffer, uv + vec2(0.0, rcpFrame.y)).rgb;
    vec3 south = texture2D(PreHUDPassBackbuffer, uv - vec2(0.0, rcpFrame.y)).rgb;
    vec3 east = texture2D(PreHUDPassBackbuffer, uv + vec2(rcpFrame.x, 0.0)).rgb;
    vec3 west = texture2D(PreHUDPassBackbuffer, uv - vec2(rcpFrame.x, 0.0)).rgb;
    float n = luma(north);
    float s = luma(south);
    float e = luma(east);
    float w = luma(west);
    float m = luma(centre);
    float lo = min(m, min(min(n, s), min(e, w)));
    float hi = max(m, max(max(n, s), max(e, w)));
    if (hi - lo < max(THRESHOLD, hi * 0.125))
        return centre;
    // A horizontal edge changes brightness from north to south: walk east-west.
    bool horizontal = abs(n - s) >= abs(e - w);
    vec2 along = horizontal ? vec2(rcpFrame.x, 0.0) : vec2(0.0, rcpFrame.y);
    // The first step's two texels are neighbours already read; software
    // renderers run every step for every pixel, so each fetch saved counts.
    vec3 sum = centre + (horizontal ? east + west : north + south) * 0.5;
    float weight = 2.0;
    for (int i = 2; i <= STEPS; ++i)
    {
        float k = 1.0 / float(i + 1);
        sum += (texture2D(PreHUDPassBackbuffer, uv + along * float(i)).rgb +
                texture2D(PreHUDPassBackbuffer, uv - along * float(i)).rgb) * k;
        weight += 2.0 * k;
    }
    float strength = clamp((hi - lo) * 2.0, 0.0, 1.0);
    return mix(centre, sum / weight, strength);
}

void main()
{
    vec3 colour = bUseFXAA ? smoothed(texCoord) : texture2D(PreHUDPassBackbuffer, texCoord).rgb;
    gl_FragColor = vec4(colour * FadeOut, 1.0);
}
