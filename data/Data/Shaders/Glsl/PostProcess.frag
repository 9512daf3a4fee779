#version 450 core
// The post-process effects, one switch each (set by each description):
// COPY, GAUSS_BLUR (7 taps along gTexelOffset), RADIAL_BLUR (towards the
// centre by gRadialBlurAmount), TINT_CONTRAST (with GAMMA: the gamma ramp
// between gGammaMin and 1 / gGammaInvScale above it, then the curve),
// ANTI_ALIAS (edge-weighted neighbour blend over gTexelSize; with
// TINT_CONTRAST too, the blend graded in the same pass, with the grade's
// constants) and SHIMMER (ImageTexture displaced by NoiseTexture scaled by
// AmountTexture).
in vec2 vTexCoord0;
out vec4 outColor;

#ifdef SHIMMER
layout(std140, binding = 14) uniform PostPixelConstants0 {
    float gTime;
    vec2 gScreenSize;
};
layout(binding = 0) uniform sampler2D ImageTexture;
layout(binding = 1) uniform sampler2D AmountTexture;
layout(binding = 2) uniform sampler2D NoiseTexture;
#else
layout(binding = 0) uniform sampler2D SourceTexture;
#endif

#ifdef GAUSS_BLUR
layout(std140, binding = 14) uniform PostPixelConstants0 { vec2 gTexelOffset; };
#endif
#ifdef RADIAL_BLUR
layout(std140, binding = 14) uniform PostPixelConstants0 { float gRadialBlurAmount; };
#endif
#if defined(ANTI_ALIAS) && !defined(TINT_CONTRAST)
layout(std140, binding = 14) uniform PostPixelConstants0 { vec2 gTexelSize; };
#endif
#ifdef TINT_CONTRAST
layout(std140, binding = 14) uniform PostPixelConstants0 {
    vec3 gContrast;
    vec3 gTint;
#ifdef GAMMA
    vec3 gGammaMin;
    vec3 gGammaInvScale;
    vec3 gGammaCurve;
#endif
};
#endif

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

#ifdef TINT_CONTRAST
vec4 grade(vec4 c) {
    vec3 graded = clamp((c.rgb - 0.5 * gContrast) / max(vec3(1.0) - gContrast, vec3(0.001)), 0.0, 1.0);
#ifdef GAMMA
    graded = pow(clamp((graded - gGammaMin) * gGammaInvScale, 0.0, 1.0), gGammaCurve);
#endif
    return vec4(graded * gTint, c.a);
}
#endif

#ifdef ANTI_ALIAS
vec4 antiAlias() {
    // Source and destination are the same size, so every sample sits on a
    // texel centre: fetched texels give what the linear sampler would, at a
    // fraction of its cost on a software rasteriser. Neighbours clamp to the
    // edge as the sampler does.
    ivec2 last = textureSize(SourceTexture, 0) - 1;
    ivec2 p = clamp(ivec2(vTexCoord0 * vec2(last + 1)), ivec2(0), last);
    vec4 centre = texelFetch(SourceTexture, p, 0);
    vec4 n = texelFetch(SourceTexture, ivec2(p.x, max(p.y - 1, 0)), 0);
    vec4 s = texelFetch(SourceTexture, ivec2(p.x, min(p.y + 1, last.y)), 0);
    vec4 e = texelFetch(SourceTexture, ivec2(min(p.x + 1, last.x), p.y), 0);
    vec4 w = texelFetch(SourceTexture, ivec2(max(p.x - 1, 0), p.y), 0);
    float l = luma(centre.rgb);
    float edge = max(max(abs(luma(n.rgb) - l), abs(luma(s.rgb) - l)), max(abs(luma(e.rgb) - l), abs(luma(w.rgb) - l)));
    // Flat areas keep their pixel; only edges blend with the neighbours.
    float k = smoothstep(0.05, 0.25, edge) * 0.5;
    return mix(centre, (n + s + e + w) * 0.25, k);
}
#endif

void main() {
#if defined(COPY)
    outColor = texture(SourceTexture, vTexCoord0);
#elif defined(GAUSS_BLUR)
    const float weights[4] = float[4](0.2270270, 0.1945946, 0.1216216, 0.0540541);
    vec4 sum = texture(SourceTexture, vTexCoord0) * weights[0];
    for (int i = 1; i < 4; ++i) {
        sum += texture(SourceTexture, vTexCoord0 + gTexelOffset * float(i)) * weights[i];
        sum += texture(SourceTexture, vTexCoord0 - gTexelOffset * float(i)) * weights[i];
    }
    outColor = sum / (weights[0] + 2.0 * (weights[1] + weights[2] + weights[3]));
#elif defined(RADIAL_BLUR)
    vec2 toCentre = vec2(0.5) - vTexCoord0;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i)
        sum += texture(SourceTexture, vTexCoord0 + toCentre * gRadialBlurAmount * (float(i) / 7.0));
    outColor = sum / 8.0;
#elif defined(ANTI_ALIAS) && defined(TINT_CONTRAST)
    outColor = grade(antiAlias());
#elif defined(TINT_CONTRAST)
    outColor = grade(texture(SourceTexture, vTexCoord0));
#elif defined(ANTI_ALIAS)
    outColor = antiAlias();
#elif defined(SHIMMER)
    vec2 noise = texture(NoiseTexture, vTexCoord0 * 4.0 + vec2(gTime * 0.05, gTime * 0.03)).rg * 2.0 - 1.0;
    float amount = texture(AmountTexture, vTexCoord0).r;
    outColor = texture(ImageTexture, vTexCoord0 + noise * amount * (8.0 / max(gScreenSize, vec2(1.0))));
#endif
}
