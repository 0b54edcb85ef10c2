#version 110
// A carousel picture: the picture inside the mask's rounded frame (red), or,
// when the flicker colour is tinted blue for the light wedge, the mask's
// wedge (green) in that tint; both flicker and carry moving film grain.
uniform sampler2D CarouselTex;
uniform sampler2D CarouselMaskTex;
uniform sampler2D CarouselGrainTex;
uniform vec4 GrainPos;
uniform vec4 FlickerBright;

varying vec2 texCoord;

void main()
{
    vec4 mask = texture2D(CarouselMaskTex, texCoord);
    float grain = texture2D(CarouselGrainTex, texCoord * 2.0 + GrainPos.xy).r - 0.5;
    float wedge = clamp(FlickerBright.b - FlickerBright.r, 0.0, 1.0);
    vec3 picture = texture2D(CarouselTex, texCoord).rgb * FlickerBright.rgb + vec3(grain * 0.15);
    vec3 light = FlickerBright.rgb * (0.6 + grain * 0.2);
    float alpha = mix(mask.r, mask.g * 0.35, wedge) * clamp(FlickerBright.a, 0.0, 1.0);
    gl_FragColor = vec4(clamp(mix(picture, light, wedge), 0.0, 1.0), alpha);
}
