#version 450 core
// Ambient occlusion from the depth pass's view-space distances (red channel
// of DepthTexture). HBAO: for each of four rotated directions (rotation and
// jitter from NoiseTexture), march a few steps within gRadiusParams.x metres
// and keep the highest horizon above the surface's tangent along that
// direction (taken one texel away), which is raised by gBiasParams.x, so a
// plane seen at a slant occludes nothing; the occlusion, scaled by
// gBiasParams.z, goes to red (1 = no occlusion). BLUR: a 5-tap blur along
// gBlurFactors.xy with the edge weight gBlurFactors.z.
in vec2 vTexCoord0;
out vec4 outColor;
#ifdef HBAO
layout(std140, binding = 14) uniform HbaoPixelConstants0 {
    vec4 gRadiusParams;
    vec4 gBiasParams;
    vec4 gScreenParams;
    vec4 gUvToViewParams;
    vec4 gFocalParams;
    vec2 gNearFarPlanes;
};
layout(binding = 0) uniform sampler2D DepthTexture;
layout(binding = 1) uniform sampler2D NoiseTexture;

vec3 viewPosition(vec2 uv) {
    float z = texture(DepthTexture, uv).r;
    return vec3((uv * gUvToViewParams.xy + gUvToViewParams.zw) * z, z);
}

// The four directions are the noise's (x, y) turned by 0, 90, 180 and 270
// degrees. A direction's start is its tangent angle a = atan(x) + bias,
// clamped to ±1.5 radians; its tangent and sine come from x through the
// angle-sum identities (tan and sin of the bias from gBiasParams.y), and the
// clamp from the values of x where a crosses ±1.5, so that a pixel pays for
// no transcendental function.
const float kTanClamp = 14.1014199;  // tan(1.5)
const float kSinClamp = 0.997495;    // sin(1.5)

void main() {
    vec3 p = viewPosition(vTexCoord0);
    if (p.z >= gNearFarPlanes.y * 0.999 || p.z <= 0.0) {
        outColor = vec4(1.0, 0.0, 0.0, 1.0);
        return;
    }
    // The noise texture wraps every 32 pixels and is point-sampled.
    vec4 noise = texelFetch(NoiseTexture, ivec2(vTexCoord0 * gScreenParams.xy) & 31, 0);
    float radiusPixels = min(gRadiusParams.x * gFocalParams.y * 0.5 * gScreenParams.y / p.z, gRadiusParams.w);
    float tb = gBiasParams.y;
    float cb = inversesqrt(1.0 + tb * tb);
    float sb = tb * cb;
    // Past these the start angle is clamped (a bias of ±0.07 radians or
    // more never reaches the lower, respectively the upper, bound).
    float xHigh = 1.0 + kTanClamp * tb > 0.0 ? (kTanClamp - tb) / (1.0 + kTanClamp * tb) : 1e30;
    float xLow = 1.0 - kTanClamp * tb > 0.0 ? -(kTanClamp + tb) / (1.0 - kTanClamp * tb) : -1e30;
    vec2 dirs[4] = vec2[4](noise.xy, vec2(-noise.y, noise.x), -noise.xy, vec2(noise.y, -noise.x));
    float occlusion = 0.0;
    for (int d = 0; d < 4; ++d) {
        vec2 dir = dirs[d];
        vec3 t = viewPosition(vTexCoord0 + dir * gScreenParams.zw) - p;
        float x = clamp((-t.z) / max(length(t.xy), 1e-4), -1e6, 1e6);
        float best, startSine;
        if (x > xHigh) {
            best = kTanClamp;
            startSine = kSinClamp;
        } else if (x < xLow) {
            best = -kTanClamp;
            startSine = -kSinClamp;
        } else {
            best = (x + tb) / (1.0 - x * tb);
            startSine = (x * cb + sb) * inversesqrt(1.0 + x * x);
        }
        for (int s = 1; s <= 4; ++s) {
            vec2 uv = vTexCoord0 + dir * (radiusPixels * (float(s) - 1.0 + noise.z) / 4.0) * gScreenParams.zw;
            vec3 q = viewPosition(uv);
            vec3 v = q - p;
            float d2 = dot(v, v);
            if (d2 > gRadiusParams.y || d2 <= 0.0) continue;
            float tangent = (p.z - q.z) / max(length(v.xy), 1e-4);
            best = max(best, tangent);
        }
        // sin(atan(x)) = x / sqrt(1 + x * x).
        occlusion += clamp(best * inversesqrt(1.0 + best * best) - startSine, 0.0, 1.0);
    }
    outColor = vec4(clamp(1.0 - gBiasParams.z * occlusion / 16.0, 0.0, 1.0), p.z, 0.0, 1.0);
}
#endif
#ifdef BLUR
layout(std140, binding = 14) uniform HbaoBlurPixelConstants0 { vec4 gBlurFactors; };
layout(binding = 0) uniform sampler2D SourceTexture;
// Source and destination are the same size and the step is one texel. The
// two outer taps on each side weigh the same, so one linear sample half way
// between them (clamped to the edge, as the taps are) gives their sum at
// twice the weight: three samples in place of five.
void main() {
    vec2 texel = vec2(1.0) / vec2(textureSize(SourceTexture, 0));
    vec2 step = vec2(gBlurFactors.x > 0.0 ? texel.x : 0.0, gBlurFactors.y > 0.0 ? texel.y : 0.0);
    vec4 sum = texture(SourceTexture, vTexCoord0) * (1.0 - 4.0 * gBlurFactors.z);
    sum += texture(SourceTexture, vTexCoord0 + 1.5 * step) * (2.0 * gBlurFactors.z);
    sum += texture(SourceTexture, vTexCoord0 - 1.5 * step) * (2.0 * gBlurFactors.z);
    outColor = vec4(sum.rg, 0.0, gBlurFactors.w);
}
#endif
