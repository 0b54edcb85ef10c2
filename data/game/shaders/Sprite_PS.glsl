#version 110
// A sprite texel as it is, except the mask colour, which is not drawn at all.
uniform sampler2D DiffuseMap;
uniform vec4 MaskColor;

varying vec2 texCoord;

void main()
{
    vec3 texel = texture2D(DiffuseMap, texCoord).rgb;
    if (all(lessThan(abs(texel - MaskColor.rgb), vec3(0.5 / 255.0))))
        discard;
    gl_FragColor = vec4(texel, MaskColor.a);
}
