#version 450 core
// The quad's texture times its vertex colour, cut out where the texture's
// alpha is below one half (the batches draw without blending, writing
// depth). FOG mixes the camera's fog colour in with distance.
layout(std140, binding = 14) uniform FoliagePixelConstants0 {
    vec4 gFogColor;
    float gFogStart;
    float gFogInvRange;
};
layout(binding = 0) uniform sampler2D gFoliageTexture;
in vec2 vTexCoord0;
in vec4 vColor;
in float vDistance;
out vec4 outColor;
void main() {
    vec4 color = texture(gFoliageTexture, vTexCoord0) * vColor;
    if (color.a < 0.5) discard;
#ifdef FOG
    float fog = clamp((vDistance - gFogStart) * gFogInvRange, 0.0, 1.0);
    color.rgb = mix(color.rgb, gFogColor.rgb, fog);
#endif
    outColor = vec4(color.rgb, 1.0);
}
