#version 110
// The monitor's plastic: its colour lit by the room light, diffuse and a
// soft highlight, dimming slightly with depth.
uniform vec4 MonitorColor;
uniform vec4 camPos;
uniform vec4 lightPos;
uniform float lightBrightness;

varying vec3 worldPos;
varying vec3 worldNormal;
varying vec2 texCoord;
varying float depth;

void main()
{
    vec3 n = normalize(worldNormal);
    vec3 toLight = normalize(lightPos.xyz - worldPos);
    vec3 toEye = normalize(camPos.xyz - worldPos);
    float diffuse = 0.35 + 0.65 * max(dot(n, toLight), 0.0);
    // The 8th power by squaring: a software rasteriser's pow is an exp and a log per pixel.
    float r2 = max(dot(reflect(-toLight, n), toEye), 0.0);
    r2 *= r2;
    float r4 = r2 * r2;
    float highlight = r4 * r4 * lightBrightness * 0.5;
    vec3 colour = MonitorColor.rgb * diffuse * (1.0 - 0.3 * depth) + vec3(highlight);
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
