#version 450 core
// Ambient plus diffuse under a fixed key light from above, fogged by
// distance; the diffuse alpha is the water's opacity.
// Foam: the foam texture's patches show where the foam amount lifts them
// over a threshold that falls as the amount grows, so a fresh wake is a
// dense trail of patches that thins out and breaks up as it fades. The foam
// ramp, indexed by the resulting cover, tints it from clear (0) to full
// foam (1); its blue channel is the cover itself. Foam is opaque.
layout(std140, binding = 14) uniform WaterPixelConstants0 {
    vec4 gAmbientColor;
    vec4 gDiffuseColor;
    vec4 gFoamAmbientColor;
    vec4 gFoamDiffuseColor;
    vec4 gFogColor;
    float gFogStart;
    float gFogInvRange;
    float gFoamTextureShift;
};
layout(binding = 0) uniform sampler2D gFoamTexture;
layout(binding = 1) uniform sampler2D gFoamRampTexture;
in vec3 vNormal;
in float vFoam;
in float vDistance;
in vec2 vFoamUv;
out vec4 outColor;
void main() {
    float light = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.2, 1.0))), 0.0);
    vec3 water = gAmbientColor.rgb + gDiffuseColor.rgb * light;
    vec3 foam = min(gFoamAmbientColor.rgb + gFoamDiffuseColor.rgb * light, vec3(1.0));
    float pattern = texture(gFoamTexture, vFoamUv).r;
    // Softness of the patches' edges: the shift, at least a little.
    float soft = max(gFoamTextureShift, 0.05);
    float cover = clamp((pattern + 1.25 * vFoam - 1.0) / soft + 0.25 * vFoam * vFoam, 0.0, 1.0);
    // Texel centres only: the ramp's ends must not blend across its wrap.
    float rampWidth = float(textureSize(gFoamRampTexture, 0).x);
    float u = (cover * (rampWidth - 1.0) + 0.5) / max(rampWidth, 1.0);
    vec3 ramp = texture(gFoamRampTexture, vec2(u, 0.5)).rgb;
    vec3 color = water * (1.0 - ramp.b) + foam * ramp;
    float alpha = mix(gDiffuseColor.a, 1.0, ramp.b);
    float fog = clamp((vDistance - gFogStart) * gFogInvRange, 0.0, 1.0);
    outColor = vec4(mix(color, gFogColor.rgb, fog), alpha);
}
