#version 110
// An underlay panel whose picture keeps its corners' size however the panel
// is stretched. Along each axis the panel is cut into two corners of a fixed
// size (CornerScale of the height; over the aspect ratio, of the width) and
// a centre between them; the corners show the outer TexSplit of the picture,
// the centre its middle, mirrored back and forth every CenterScale corners so
// that the coordinate never jumps (no seam, no stray mip level). TexSize is
// the picture's authored size: sampling stays half a texel inside its rim.
uniform sampler2D elemTex;
uniform sampler2D modTex;
uniform vec4 modColor;
uniform vec4 OpacityColor;
uniform float AspectRatio;
uniform float CornerScale;
uniform float TexSize;
uniform float TexSplit;
uniform float CenterScale;

varying vec2 panelCoord;

float Slice(float t, float corner)
{
    // A panel narrower than two corners is all corner; a flat one has none.
    float c = clamp(corner, 0.0001, 0.5);
    if (t < c)
        return t / c * TexSplit;
    if (t > 1.0 - c)
        return 1.0 - (1.0 - t) / c * TexSplit;
    // An odd number of sweeps across the picture's middle, each about
    // CenterScale corners long, so the centre ends where the far corner
    // begins.
    float sweeps = 2.0 * floor((1.0 - 2.0 * c) / (2.0 * c * max(CenterScale, 0.0001))) + 1.0;
    float m = (t - c) / (1.0 - 2.0 * c) * sweeps;
    float w = 1.0 - abs(1.0 - 2.0 * fract(m * 0.5));
    return TexSplit + w * (1.0 - 2.0 * TexSplit);
}

void main()
{
    float rim = 0.5 / max(TexSize, 1.0);
    vec2 uv = vec2(Slice(panelCoord.x, CornerScale / max(AspectRatio, 0.0001)), Slice(panelCoord.y, CornerScale));
    uv = clamp(uv, rim, 1.0 - rim);
    gl_FragColor = texture2D(elemTex, uv) * texture2D(modTex, uv) * modColor * OpacityColor;
}
