#version 450 core
// Particle trails: the colour texture times the vertex colour. With
// gSoftnessEnabled the alpha fades where the strip meets the scene's depth
// (the scene copy's depth buffer, 0 at the near plane and 1 at the far plane).
// HARD leaves the soft edge out, as in the quads' shader.
// The device's target origin (framebuffer 0 counts rows from the bottom):
// the pixel position from the target's top-left corner on any target.
layout(std140, binding = 28) uniform KyTargetOrigin {
    vec4 gTargetOrigin;
};
vec2 screenPixel() { return vec2(gl_FragCoord.x, gTargetOrigin.x + gTargetOrigin.y * gl_FragCoord.y); }
layout(std140, binding = 14) uniform PfxTrailPixelConstants0 {
    int gSoftnessEnabled;
    float gSoftnessAmount;
    vec2 gScreenSize;
    vec2 gNearFarPlanes;
};
layout(binding = 0) uniform sampler2D gColorTexture;
#ifndef HARD
layout(binding = 2) uniform sampler2D gDepthTexture;
#endif
in vec4 vColor;
in vec2 vTexCoord;
in float vDepth;
out vec4 outColor;

#ifndef HARD
float viewDepth(float d) {
    float n = gNearFarPlanes.x, f = gNearFarPlanes.y;
    return n * f / max(f - d * (f - n), 1e-6);
}
#endif

void main() {
    vec4 color = texture(gColorTexture, vTexCoord) * vColor;
#ifndef HARD
    if (gSoftnessEnabled != 0) {
        float scene = viewDepth(texture(gDepthTexture, screenPixel() / gScreenSize).r);
        color.a *= clamp((scene - vDepth) * gSoftnessAmount, 0.0, 1.0);
    }
#endif
    outColor = color;
}
