#version 450 core
// Ambient occlusion from the depth pass's view-space distances (red channel
// of DepthTexture). HBAO: for each of four rotated directions (rotation and
// jitter from NoiseTexture), march a few steps within gRadiusParams.x metres
// and keep the highest horizon above the surface's tangent along that
// direction (taken one texel away), which is raised by gBiasParams.x, so a
// plane seen at a slant occludes nothing; the occlusion, scaled by
// gBiasParams.z, goes to red (1 = no occlusion). BLUR: a 5-tap blur along gBlurFactors.xy with the edge weight
// gBlurFactors.z.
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

void main() {
    vec3 p = viewPosition(vTexCoord0);
    if (p.z >= gNearFarPlanes.y * 0.999 || p.z <= 0.0) {
        outColor = vec4(1.0, 0.0, 0.0, 1.0);
        return;
    }
    vec4 noise = texture(NoiseTexture, vTexCoord0 * gScreenParams.xy / 32.0);
    float radiusPixels = min(gRadiusParams.x * gFocalParams.y * 0.5 * gScreenParams.y / p.z, gRadiusParams.w);
    float occlusion = 0.0;
    for (int d = 0; d < 4; ++d) {
        float angle = 1.5707963 * float(d);
        vec2 dir = vec2(cos(angle) * noise.x - sin(angle) * noise.y, sin(angle) * noise.x + cos(angle) * noise.y);
        vec3 t = viewPosition(vTexCoord0 + dir * gScreenParams.zw) - p;
        float tangentAngle = atan((-t.z) / max(length(t.xy), 1e-4)) + gBiasParams.x;
        float best = tan(clamp(tangentAngle, -1.5, 1.5));
        for (int s = 1; s <= 4; ++s) {
            vec2 uv = vTexCoord0 + dir * (radiusPixels * (float(s) - 1.0 + noise.z) / 4.0) * gScreenParams.zw;
            vec3 q = viewPosition(uv);
            vec3 v = q - p;
            float d2 = dot(v, v);
            if (d2 > gRadiusParams.y || d2 <= 0.0) continue;
            float tangent = (p.z - q.z) / max(length(v.xy), 1e-4);
            best = max(best, tangent);
        }
        // sin(atan(x)) = x / sqrt(1 + x * x), without two transcendentals a direction.
        occlusion += clamp(best * inversesqrt(1.0 + best * best) - sin(clamp(tangentAngle, -1.5, 1.5)), 0.0, 1.0);
    }
    outColor = vec4(clamp(1.0 - gBiasParams.z * occlusion / 16.0, 0.0, 1.0), p.z, 0.0, 1.0);
}
#endif
#ifdef BLUR
layout(std140, binding = 14) uniform HbaoBlurPixelConstants0 { vec4 gBlurFactors; };
layout(binding = 0) uniform sampler2D SourceTexture;
// Source and destination are the same size and the step is one texel, so
// every tap sits on a texel centre: fetched texels (clamped to the edge as
// the sampler does) give what the linear sampler would, for less.
vec4 tap(ivec2 p, ivec2 last) { return texelFetch(SourceTexture, clamp(p, ivec2(0), last), 0); }
void main() {
    ivec2 last = textureSize(SourceTexture, 0) - 1;
    ivec2 p = clamp(ivec2(vTexCoord0 * vec2(last + 1)), ivec2(0), last);
    ivec2 step = ivec2(gBlurFactors.x > 0.0 ? 1 : 0, gBlurFactors.y > 0.0 ? 1 : 0);
    float centre = 1.0 - 4.0 * gBlurFactors.z;
    vec4 sum = tap(p, last) * centre;
    sum += tap(p + step, last) * gBlurFactors.z;
    sum += tap(p - step, last) * gBlurFactors.z;
    sum += tap(p + 2 * step, last) * gBlurFactors.z;
    sum += tap(p - 2 * step, last) * gBlurFactors.z;
    outColor = vec4(sum.rg, 0.0, gBlurFactors.w);
}
#endif
