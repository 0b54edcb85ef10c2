#version 110
// The CRT glass: the composite frame scaled about its centre by the overscan
// setting (below 1 smaller, with black around it; above 1 larger, its edges
// cut off; "overscan" is its inverse), darkened between scanlines,
// with a specular highlight of the room light and a little falloff with depth.
uniform sampler2D compFrameMap;
uniform sampler2D scanlinesMap;
uniform float overscan;
uniform vec4 camPos;
uniform vec4 lightPos;
uniform float lightBrightness;

varying vec3 worldPos;
varying vec3 worldNormal;
varying vec2 texCoord;
varying float depth;

void main()
{
    vec2 uv = (texCoord - 0.5) * overscan + 0.5;
    float inside = step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);
    vec3 picture = texture2D(compFrameMap, uv).rgb * inside;
    // One scanline period per row of the 320 x 200 frame.
    vec3 lines = texture2D(scanlinesMap, vec2(uv.x * 40.0, uv.y * 50.0)).rgb;
    vec3 n = normalize(worldNormal);
    vec3 toLight = normalize(lightPos.xyz - worldPos);
    vec3 toEye = normalize(camPos.xyz - worldPos);
    // The 24th power by squaring: a software rasteriser's pow is an exp and a log per pixel.
    float r2 = max(dot(reflect(-toLight, n), toEye), 0.0);
    r2 *= r2;
    float r8 = r2 * r2;
    r8 *= r8;
    float highlight = r8 * r8 * r8 * lightBrightness;
    vec3 colour = picture * lines * (1.0 - 0.2 * depth) + vec3(highlight);
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
