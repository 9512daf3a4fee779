#version 450 core
// Particle trails: the colour texture times the vertex colour. With
// gSoftnessEnabled the alpha fades where the strip meets the scene's depth
// (the scene copy's depth buffer, 0 at the near plane and 1 at the far plane).
layout(std140, binding = 14) uniform PfxTrailPixelConstants0 {
    int gSoftnessEnabled;
    float gSoftnessAmount;
    vec2 gScreenSize;
    vec2 gNearFarPlanes;
};
layout(binding = 0) uniform sampler2D gColorTexture;
layout(binding = 2) uniform sampler2D gDepthTexture;
in vec4 vColor;
in vec2 vTexCoord;
in float vDepth;
out vec4 outColor;

float viewDepth(float d) {
    float n = gNearFarPlanes.x, f = gNearFarPlanes.y;
    return n * f / max(f - d * (f - n), 1e-6);
}

void main() {
    vec4 color = texture(gColorTexture, vTexCoord) * vColor;
    if (gSoftnessEnabled != 0) {
        float scene = viewDepth(texture(gDepthTexture, gl_FragCoord.xy / gScreenSize).r);
        color.a *= clamp((scene - vDepth) * gSoftnessAmount, 0.0, 1.0);
    }
    outColor = color;
}
