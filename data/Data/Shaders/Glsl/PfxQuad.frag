#version 450 core
// Particle quads: the colour texture times the vertex colour. Switches (one
// per flavour): TILE multiplies a second, scrolling texture in; CLIP drops
// texels whose alpha is below gClipThreshold; FOG fades the quad out with the
// camera's fog. With gSoftnessEnabled the alpha fades where the quad meets
// the scene's depth (the scene copy's depth buffer, 0 at the near plane and 1
// at the far plane). HARD leaves the soft edge out (the renderer's programs
// for quads that are not soft): a software rasteriser runs both sides of a
// branch, so the disabled fade would cost a depth fetch per pixel.
// The device's target origin (framebuffer 0 counts rows from the bottom):
// the pixel position from the target's top-left corner on any target.
layout(std140, binding = 28) uniform KyTargetOrigin {
    vec4 gTargetOrigin;
};
vec2 screenPixel() { return vec2(gl_FragCoord.x, gTargetOrigin.x + gTargetOrigin.y * gl_FragCoord.y); }
layout(std140, binding = 14) uniform PfxQuadPixelConstants0 {
    vec4 gFogColor;
    float gFogStart;
    float gFogInvRange;
    float gClipThreshold;
    int gSoftnessEnabled;
    vec2 gScreenSize;
    float gSoftnessAmount;
    vec2 gNearFarPlanes;
};
layout(binding = 0) uniform sampler2D gColorTexture;
#ifdef TILE
layout(binding = 1) uniform sampler2D gTileTexture;
#endif
#ifndef HARD
layout(binding = 2) uniform sampler2D gDepthTexture;
#endif
in vec4 vColor;
in vec4 vTexCoord;
in float vDepth;
in float vDistance;
out vec4 outColor;

#ifndef HARD
float viewDepth(float d) {
    float n = gNearFarPlanes.x, f = gNearFarPlanes.y;
    return n * f / max(f - d * (f - n), 1e-6);
}
#endif

void main() {
    vec4 color = texture(gColorTexture, vTexCoord.xy) * vColor;
#ifdef CLIP
    if (color.a < gClipThreshold) discard;
#endif
#ifdef TILE
    color *= texture(gTileTexture, vTexCoord.zw);
#endif
#ifdef FOG
    color.a *= 1.0 - clamp((vDistance - gFogStart) * gFogInvRange, 0.0, 1.0);
#endif
#ifndef HARD
    if (gSoftnessEnabled != 0) {
        float scene = viewDepth(texture(gDepthTexture, screenPixel() / gScreenSize).r);
        color.a *= clamp((scene - vDepth) * gSoftnessAmount, 0.0, 1.0);
    }
#endif
    outColor = color;
}
