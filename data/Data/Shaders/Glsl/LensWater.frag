#version 450 core
// Lens-water passes. The trace targets hold the water on the lens in red
// (0 dry, 1 a full drop). FADE: the previous traces less gAmount. DROPLET:
// the disc texture's value as coverage of a full drop (blended over the
// faded traces). EFFECT: the scene refracted by the traces' slope and
// brightened a little under the water.
in vec2 vTexCoord0;
out vec4 outColor;

#ifdef FADE
layout(std140, binding = 14) uniform LensWaterPixelConstants0 {
    vec2 gPrevTexelSize;
    float gAmount;
};
layout(binding = 0) uniform sampler2D PrevTexture;
#endif
#ifdef DROPLET
layout(std140, binding = 14) uniform LensWaterPixelConstants0 { vec2 gPrevTexelSize; };
layout(binding = 0) uniform sampler2D PrevTexture;
layout(binding = 1) uniform sampler2D DropletTexture;
#endif
#ifdef EFFECT
layout(std140, binding = 14) uniform LensWaterPixelConstants0 {
    vec2 gWaterTexelSize;
    vec2 gColorTexelSize;
    vec2 gHeightmapOffset;
};
layout(binding = 0) uniform sampler2D WaterTexture;
layout(binding = 1) uniform sampler2D ColorTexture;
#endif

void main() {
#if defined(FADE)
    float water = texture(PrevTexture, vTexCoord0).r;
    outColor = vec4(vec3(max(water - gAmount, 0.0)), 1.0);
#elif defined(DROPLET)
    float coverage = texture(DropletTexture, vTexCoord0).r;
    outColor = vec4(1.0, 1.0, 1.0, coverage);
#elif defined(EFFECT)
    float h = texture(WaterTexture, vTexCoord0).r;
    float hx = texture(WaterTexture, vTexCoord0 + vec2(gHeightmapOffset.x, 0.0)).r -
               texture(WaterTexture, vTexCoord0 - vec2(gHeightmapOffset.x, 0.0)).r;
    float hy = texture(WaterTexture, vTexCoord0 + vec2(0.0, gHeightmapOffset.y)).r -
               texture(WaterTexture, vTexCoord0 - vec2(0.0, gHeightmapOffset.y)).r;
    vec2 offset = vec2(hx, hy) * 24.0 * gColorTexelSize;
    vec3 colour = texture(ColorTexture, vTexCoord0 - offset).rgb;
    outColor = vec4(colour * (1.0 + 0.12 * h), 1.0);
#endif
}
