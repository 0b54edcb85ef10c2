#version 110
// The grid texture lit from the camera, with a bright rim where the surface
// turns away: the emblem catches light as it swings past.
uniform sampler2D ZRBMeshTexture;
uniform vec4 MeshModColor;

varying vec2 texCoord;
varying vec3 worldNormal;
varying vec3 toCamera;

void main()
{
    vec3 n = normalize(worldNormal);
    vec3 v = normalize(toCamera);
    float facing = abs(dot(n, v));
    float rim = pow(1.0 - facing, 3.0);
    vec3 base = texture2D(ZRBMeshTexture, texCoord).rgb * (0.35 + 0.65 * facing);
    gl_FragColor = vec4((base + vec3(rim)) * MeshModColor.rgb, MeshModColor.a);
}
