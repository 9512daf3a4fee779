#version 450 core
// The tint lit by a fixed key light from above and the dynamic lights, times
// the instance colour. Scene-lit materials let the baked sun visibility
// (alpha) gate the key light and add the baked light of the level's lights.
// Sky materials are unlit: the tint overhead, fading to a pale haze at the
// horizon and a little darker below it; with SkyClouds the clouds of the
// SkyTexture cube (colour, cover in alpha) lie over that gradient. The
// LowDetail programs of cloudy skies sample SkyLowTexture instead, which
// holds the gradient and the clouds together for any tint (the colour is
// tint * alpha + rgb; tools/kytexgen/make_sky_textures.py bakes it from the
// clouds and this gradient): one cube lookup per pixel.
//
// ReceiveShadows: the sun's cascaded shadow map (gShadowMap, through the
// cascades' gShadowTextureMatrices, the first cascade holding the point)
// gates the key light in place of the baked visibility; while no cascades
// are published (all matrices zero) the baked visibility, or full light,
// stays. HBAO: the blurred occlusion (red of HBAOTexture at this pixel,
// 1 = open) darkens the key light by gHBAOConsts.x and the rest by
// gHBAOConsts.y; the composer binds white where there is none. Environment:
// the cube the draw's patch binds as EnvironmentTexture (the water's, under
// a boat's driver) adds a fresnel-weighted reflection. None of the three
// runs in the LowDetail programs of the lower shader levels.
#if defined(ReceiveShadows) && !defined(LowDetail)
#define RECEIVE_SHADOWS
#endif
#if defined(HBAO) && !defined(LowDetail)
#define AMBIENT_OCCLUSION
#endif
#if defined(Environment) && !defined(LowDetail)
#define ENVIRONMENT
#endif
#if defined(Sky) && defined(SkyClouds) && defined(LowDetail)
#define SKY_BAKED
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
    mat4 gShadowTextureMatrices[4];
    vec2 gHBAOConsts;
    vec2 gScreenSize;
    vec3 gEyeWorld;
};
in vec3 vNormal;
in vec3 vDynamicLight;
#ifdef SceneLighting
in vec4 vBakedLight;
#endif
#ifdef Sky
in vec3 vSkyDirection;
#endif
#ifdef SKY_BAKED
layout(binding = 3) uniform samplerCube SkyLowTexture;
#elif defined(Sky) && defined(SkyClouds)
layout(binding = 4) uniform samplerCube SkyTexture;
#endif
#if defined(RECEIVE_SHADOWS) || defined(ENVIRONMENT)
in vec3 vWorld;
#endif
#ifdef RECEIVE_SHADOWS
layout(binding = 6) uniform sampler2DArrayShadow gShadowMap;
// The sun's visibility from the shadow map; negative while none is published.
// The depth bias is a few centimetres in the world (more on steep faces and
// in the coarser cascades), scaled by the cascade's depth per metre.
float shadowVisibility(float slope) {
    for (int k = 0; k < 4; ++k) {
        mat4 m = gShadowTextureMatrices[k];
        vec4 p = m * vec4(vWorld, 1.0);
        if (p.w == 0.0) return -1.0;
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
#ifdef SKY_BAKED
    vec3 d = vSkyDirection;
    vec4 baked = texture(SkyLowTexture, vec3(d.x, d.z, -d.y));
    outColor = vec4(gTint.rgb * baked.a + baked.rgb, 1.0);
    return;
#elif defined(Sky)
    float up = normalize(vSkyDirection).z;
    vec3 haze = mix(gTint.rgb, vec3(1.0), 0.65);
    vec3 sky = up >= 0.0 ? mix(haze, gTint.rgb, pow(up, 0.6)) : mix(haze, haze * 0.8, min(-up * 4.0, 1.0));
#ifdef SkyClouds
    vec3 d = vSkyDirection;
    vec4 clouds = texture(SkyTexture, vec3(d.x, d.z, -d.y));
    sky = mix(sky, clouds.rgb, clouds.a);
#endif
    outColor = vec4(sky, 1.0);
    return;
#endif
    vec3 normal = normalize(vNormal);
    float key = max(dot(normal, normalize(vec3(0.3, 0.2, 1.0))), 0.0);
#ifdef SceneLighting
    float sun = vBakedLight.a;
#else
    float sun = 1.0;
#endif
#ifdef RECEIVE_SHADOWS
    float mapped = shadowVisibility(1.0 - abs(normal.z));
    if (mapped >= 0.0) sun = mapped;
#endif
    float keyOcclusion = 1.0, restOcclusion = 1.0;
#ifdef AMBIENT_OCCLUSION
    if (gScreenSize.x > 0.0 && gScreenSize.y > 0.0) {
        float open = clamp(texture(HBAOTexture, screenPixel() / gScreenSize).r, 0.0, 1.0);
        keyOcclusion = mix(1.0, open, gHBAOConsts.x);
        restOcclusion = mix(1.0, open, gHBAOConsts.y);
    }
#endif
#ifdef SceneLighting
    vec3 light = vec3(0.25 * restOcclusion + 0.75 * key * sun * keyOcclusion) + vBakedLight.rgb * restOcclusion;
#else
    vec3 light = vec3(0.5 * restOcclusion + 0.5 * key * sun * keyOcclusion);
#endif
    vec3 reflected = vec3(0.0);
#ifdef ENVIRONMENT
    reflected = environmentReflection(normal, 0.35) * restOcclusion;
#endif
    outColor = vec4(gTint.rgb * light + vDynamicLight * restOcclusion + reflected, 1.0) * gColor;
}
