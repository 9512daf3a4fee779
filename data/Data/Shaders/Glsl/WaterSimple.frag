#version 450 core
// Ambient plus diffuse under a fixed key light from above, mixed towards the
// foam colours by the foam amount and fogged by distance; the diffuse alpha
// is the water's opacity.
layout(std140, binding = 14) uniform WaterPixelConstants0 {
    vec4 gAmbientColor;
    vec4 gDiffuseColor;
    vec4 gFoamAmbientColor;
    vec4 gFoamDiffuseColor;
    vec4 gFogColor;
    float gFogStart;
    float gFogInvRange;
};
in vec3 vNormal;
in float vFoam;
in float vDistance;
out vec4 outColor;
void main() {
    float light = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.2, 1.0))), 0.0);
    vec3 water = gAmbientColor.rgb + gDiffuseColor.rgb * light;
    vec3 foam = gFoamAmbientColor.rgb + gFoamDiffuseColor.rgb * light;
    vec3 color = mix(water, foam, vFoam);
    float fog = clamp((vDistance - gFogStart) * gFogInvRange, 0.0, 1.0);
    outColor = vec4(mix(color, gFogColor.rgb, fog), gDiffuseColor.a);
}
