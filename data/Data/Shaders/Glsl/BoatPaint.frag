#version 450 core
// A boat's hull in its first paint colour under its decal texture, both of
// which the boat's shader patch sets, lit as the model shader lights its
// tint (a fixed key light from above and the dynamic lights), times the
// instance colour. As in the model shader, ReceiveShadows lets the sun's
// shadow cascades gate the key light and HBAO darkens by the blurred
// occlusion; Environment adds the reflection of the cube the boat's patch
// binds (the water's it floats on); none of them in LowDetail programs.
// The decal texture holds the racing number on its left half and the decal
// on its right; the hull's painted panels carry it through their texture
// coordinates, and everywhere else the coordinates lie outside it, where
// the clamped lookup reads its clear frame and the paint shows.
#if defined(ReceiveShadows) && !defined(LowDetail)
#define RECEIVE_SHADOWS
#endif
#if defined(HBAO) && !defined(LowDetail)
#define AMBIENT_OCCLUSION
#endif
#if defined(Environment) && !defined(LowDetail)
#define ENVIRONMENT
#endif
// The device's target origin (framebuffer 0 counts rows from the bottom):
// the pixel position from the target's top-left corner on any target.
layout(std140, binding = 28) uniform KyTargetOrigin {
    vec4 gTargetOrigin;
};
vec2 screenPixel() { return vec2(gl_FragCoord.x, gTargetOrigin.x + gTargetOrigin.y * gl_FragCoord.y); }
layout(std140, binding = 14) uniform ModelPixelConstants0 {
    vec4 gTint;
    vec4 gColor;
    vec4 PaintColor1;
    mat4 gShadowTextureMatrices[4];
    vec2 gHBAOConsts;
    vec2 gScreenSize;
    vec3 gEyeWorld;
};
in vec3 vNormal;
in vec3 vDynamicLight;
in vec2 vTexCoord0;
layout(binding = 9) uniform sampler2D DecalTexture;
// The paint under the decal texture. A decal texture's corner is always
// clear, so an opaque corner means none is bound (an empty unit reads opaque
// black): then the paint shows alone.
vec3 paintUnderDecal(vec3 paint) {
    float bound = 1.0 - texelFetch(DecalTexture, ivec2(0), 0).a;
    vec4 decal = texture(DecalTexture, vTexCoord0);
    return mix(paint, decal.rgb, decal.a * bound);
}
#if defined(RECEIVE_SHADOWS) || defined(ENVIRONMENT)
in vec3 vWorld;
#endif
#ifdef RECEIVE_SHADOWS
layout(binding = 6) uniform sampler2DArrayShadow gShadowMap;
// The sun's visibility from the shadow map; 1 while none is published.
float shadowVisibility(float slope) {
    for (int k = 0; k < 4; ++k) {
        mat4 m = gShadowTextureMatrices[k];
        vec4 p = m * vec4(vWorld, 1.0);
        if (p.w == 0.0) return 1.0;
        if (all(greaterThanEqual(p.xyz, vec3(0.0))) && all(lessThanEqual(p.xyz, vec3(1.0)))) {
            float perMetre = length(vec3(m[0][2], m[1][2], m[2][2]));
            float bias = (0.03 + 0.12 * slope) * float(k + 1) * perMetre;
            return texture(gShadowMap, vec4(p.xy, float(k), p.z - bias));
        }
    }
    return 1.0;
}
#endif
#ifdef AMBIENT_OCCLUSION
layout(binding = 7) uniform sampler2D HBAOTexture;
#endif
#ifdef ENVIRONMENT
layout(binding = 5) uniform samplerCube EnvironmentTexture;
// The surroundings along the reflected view ray, by the share a glossy
// coat reflects at this angle (Schlick's, 4 % head-on); black where no cube
// is bound.
vec3 environmentReflection(vec3 normal, float strength) {
    vec3 toEye = normalize(gEyeWorld - vWorld);
    vec3 ray = reflect(-toEye, normal);
    float share = 0.04 + 0.96 * pow(1.0 - clamp(dot(normal, toEye), 0.0, 1.0), 5.0);
    return texture(EnvironmentTexture, vec3(ray.x, ray.z, -ray.y)).rgb * share * strength;
}
#endif
out vec4 outColor;
void main() {
    vec3 normal = normalize(vNormal);
    float key = max(dot(normal, normalize(vec3(0.3, 0.2, 1.0))), 0.0);
    float sun = 1.0;
#ifdef RECEIVE_SHADOWS
    sun = shadowVisibility(1.0 - abs(normal.z));
#endif
    float keyOcclusion = 1.0, restOcclusion = 1.0;
#ifdef AMBIENT_OCCLUSION
    if (gScreenSize.x > 0.0 && gScreenSize.y > 0.0) {
        float open = clamp(texture(HBAOTexture, screenPixel() / gScreenSize).r, 0.0, 1.0);
        keyOcclusion = mix(1.0, open, gHBAOConsts.x);
        restOcclusion = mix(1.0, open, gHBAOConsts.y);
    }
#endif
    vec3 light = vec3(0.5 * restOcclusion + 0.5 * key * sun * keyOcclusion);
    vec3 reflected = vec3(0.0);
#ifdef ENVIRONMENT
    reflected = environmentReflection(normal, 0.6) * restOcclusion;
#endif
    outColor = vec4(paintUnderDecal(PaintColor1.rgb) * light + vDynamicLight * restOcclusion + reflected, 1.0) * gColor;
}
