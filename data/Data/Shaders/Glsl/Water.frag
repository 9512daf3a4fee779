#version 450 core
// Every water program's pixel stage; the description of each program turns
// on the switches of its family and variant:
//   NormalMap    the ocean's normal map (NormalTexture, slopes of the
//                height per texel) bends the wave normal, and the sun
//                leaves a highlight;
//   Reflect      the mirrored scene (ReflectionTexture, the composer's
//                reflection target), looked up at the pixel's place on the
//                screen flipped upside down and shifted by the bent normal;
//   ReflectCube  without Reflect, the surroundings' cube (ReflectionTexture)
//                along the reflected view ray;
//   Refract      the scene behind the water (RefractionTexture, the copy of
//                the scene drawn so far) shows through it, shifted by the
//                bent normal, as through water of half the diffuse alpha's
//                opacity; the water itself is then drawn opaque;
//   Shadows      the sun's cascaded shadow map (gShadowMap through
//                gShadowTextureMatrices) gates the sun's light and the
//                highlight;
//   ColorRamp    the water's colour comes from gColorRampTexture, indexed
//                by how much light passes through the wave towards the eye
//                (crests lit from behind glow);
//   Decal        a texture laid over the whole surface (DecalTexture, its
//                alpha the cover), lit with the decal colours.
// The reflected share of the light follows the fresnel ramp
// (gFresnelTexture, indexed by the cosine of the view angle).
//
// Water colour: ambient plus diffuse under a fixed key light from above,
// fogged by distance; the diffuse alpha is the water's opacity.
// Foam: the foam texture's patches show where the foam amount lifts them
// over a threshold that falls as the amount grows, so a fresh wake is a
// dense trail of patches that thins out and breaks up as it fades. The
// waves add their foam, so where the wakes of a pack cross the amount runs
// far above one: it saturates first, and even a saturated amount leaves the
// lowest patches of the texture clear, so water shows between the patches.
// The foam ramp, indexed by the resulting cover, tints it from clear (0) to
// full foam (1); its blue channel is the cover itself. Foam is opaque.
// Where the foam amount is zero the cover is zero whatever the pattern holds
// (the renderer binds a plain texture for draws without foam).
//   NoFoam       the program for draws none of whose vertices carry foam:
//                the cover is zero, so the ramp's first texel alone tints
//                the water, as the full foam computation would give.
// The device's target origin (framebuffer 0 counts rows from the bottom):
// the pixel position from the target's top-left corner on any target.
layout(std140, binding = 28) uniform KyTargetOrigin {
    vec4 gTargetOrigin;
};
vec2 screenPixel() { return vec2(gl_FragCoord.x, gTargetOrigin.x + gTargetOrigin.y * gl_FragCoord.y); }
layout(std140, binding = 14) uniform WaterPixelConstants0 {
    vec4 gAmbientColor;
    vec4 gDiffuseColor;
    vec4 gFoamAmbientColor;
    vec4 gFoamDiffuseColor;
    vec4 gFogColor;
    float gFogStart;
    float gFogInvRange;
    float gFoamTextureShift;
    float gWaterZ;
    vec2 gReflectionMapOffset;
    vec2 gReflectionMapScale;
    vec4 gDecalAmbientColor;
    vec4 gDecalDiffuseColor;
    vec2 gScreenSize;
    mat4 gShadowTextureMatrices[4];
};
layout(binding = 0) uniform sampler2D gFoamTexture;
layout(binding = 1) uniform sampler2D gFoamRampTexture;
#ifdef NormalMap
layout(binding = 2) uniform sampler2D NormalTexture;
#endif
#if defined(Reflect) || defined(ReflectCube)
layout(binding = 3) uniform sampler2D gFresnelTexture;
#endif
#ifdef Reflect
layout(binding = 4) uniform sampler2D ReflectionTexture;
#elif defined(ReflectCube)
layout(binding = 4) uniform samplerCube ReflectionTexture;
#endif
#ifdef Refract
layout(binding = 5) uniform sampler2D RefractionTexture;
#endif
#ifdef Shadows
layout(binding = 6) uniform sampler2DArrayShadow gShadowMap;
#endif
#ifdef Decal
layout(binding = 7) uniform sampler2D DecalTexture;
#endif
#ifdef ColorRamp
layout(binding = 8) uniform sampler2D gColorRampTexture;
#endif
in vec3 vNormal;
in float vFoam;
in float vDistance;
in vec2 vFoamUv;
in vec3 vWorld;
in vec3 vToEye;
in vec2 vNormalUv;
in vec2 vDecalUv;
flat in float vNormalTileSize;
out vec4 outColor;

const vec3 kSunDirection = vec3(0.3, 0.2, 1.0);

#ifdef Shadows
// The sun's visibility from the shadow map, full while no cascades are
// published (all matrices zero) or outside them. The bias is a few
// centimetres in the world, more in the coarser cascades.
float sunVisibility() {
    for (int k = 0; k < 4; ++k) {
        mat4 m = gShadowTextureMatrices[k];
        vec4 p = m * vec4(vWorld, 1.0);
        if (p.w == 0.0) return 1.0;
        if (all(greaterThanEqual(p.xyz, vec3(0.0))) && all(lessThanEqual(p.xyz, vec3(1.0)))) {
            float perMetre = length(vec3(m[0][2], m[1][2], m[2][2]));
            return texture(gShadowMap, vec4(p.xy, float(k), p.z - 0.05 * float(k + 1) * perMetre));
        }
    }
    return 1.0;
}
#else
float sunVisibility() { return 1.0; }
#endif

#if defined(Reflect) || defined(ReflectCube) || defined(ColorRamp)
// A ramp's texel at `u` in [0, 1], filtered by hand between the texel
// centres of its top level's middle row and wrapping as its sampler does
// (a ramp's rows are alike): two fetches cost a fraction of a filtered,
// mipmapped sample on a software rasteriser.
vec3 rampAt(sampler2D ramp, float u) {
    ivec2 size = max(textureSize(ramp, 0), ivec2(1));
    // u lies in [0, 1], so x0 lies in [-1, size.x - 1].
    float x = u * float(size.x) - 0.5;
    float x0 = floor(x);
    int i0 = int(x0) < 0 ? size.x - 1 : int(x0);
    int i1 = i0 + 1 < size.x ? i0 + 1 : 0;
    int row = size.y / 2;
    return mix(texelFetch(ramp, ivec2(i0, row), 0).rgb, texelFetch(ramp, ivec2(i1, row), 0).rgb, x - x0);
}
#endif

// The normal, bent by the ocean's normal map where there is one.
vec3 surfaceNormal() {
    vec3 n = normalize(vNormal);
#ifdef NormalMap
    // Height differences per texel over the texel's width in metres.
    float texels = float(max(textureSize(NormalTexture, 0).x, 1));
    vec2 slopes = texture(NormalTexture, vNormalUv).rg * texels / max(vNormalTileSize, 0.001);
    n = normalize(n + vec3(-slopes.x, -slopes.y, 0.0));
#endif
    return n;
}

void main() {
    vec3 normal = surfaceNormal();
    vec3 sunDirection = normalize(kSunDirection);
    float sun = sunVisibility();
    float light = max(dot(normal, sunDirection), 0.0) * sun;
    vec3 toEye = normalize(vToEye);
    float facing = clamp(dot(normal, toEye), 0.0, 1.0);
#ifdef ColorRamp
    // Light through the wave: the sun behind it, seen at a low angle.
    float through = clamp(0.5 * (1.0 - facing) + 0.5 * max(dot(-toEye, sunDirection), 0.0), 0.0, 1.0);
    vec3 tint = rampAt(gColorRampTexture, through);
    vec3 water = (gAmbientColor.rgb + gDiffuseColor.rgb * light) * tint * 2.0;
#else
    vec3 water = gAmbientColor.rgb + gDiffuseColor.rgb * light;
#endif
    float alpha = gDiffuseColor.a;
#if defined(Refract) || defined(Reflect)
    vec2 screen = screenPixel() / max(gScreenSize, vec2(1.0));
    vec2 bend = (normal.xy - normalize(vNormal).xy) * 0.05 + normalize(vNormal).xy * 0.02;
#endif
#ifdef Refract
    // Clearer than blending alone would make it: the scene behind shows
    // through as if the water were half as opaque.
    vec3 behind = texture(RefractionTexture, clamp(screen - bend, vec2(0.0), vec2(1.0))).rgb;
    water = mix(behind, water, 0.5 * alpha);
    alpha = 1.0;
#endif
#ifdef Decal
    vec4 decal = texture(DecalTexture, vDecalUv);
    water = mix(water, gDecalAmbientColor.rgb + gDecalDiffuseColor.rgb * light, decal.a);
#endif
#if defined(Reflect) || defined(ReflectCube)
    float fresnel = rampAt(gFresnelTexture, facing).r;
#ifdef Reflect
    // The mirrored camera keeps the world's up, so its picture of a point on
    // the plane is the normal view's upside down.
    vec2 ndc = screen * 2.0 - 1.0;
    vec2 uv = vec2(ndc.x, -ndc.y) * gReflectionMapScale + gReflectionMapOffset + bend;
    vec3 reflected = texture(ReflectionTexture, clamp(uv, vec2(0.0), vec2(1.0))).rgb;
#else
    vec3 ray = reflect(-toEye, normal);
    vec3 reflected = texture(ReflectionTexture, vec3(ray.x, ray.z, -ray.y)).rgb;
#endif
    water = mix(water, reflected, fresnel);
    alpha = mix(alpha, 1.0, fresnel);
#endif
#ifdef NormalMap
    float highlight = pow(max(dot(reflect(-sunDirection, normal), toEye), 0.0), 64.0) * sun;
    water += vec3(highlight);
#endif
    vec3 foam = min(gFoamAmbientColor.rgb + gFoamDiffuseColor.rgb * light, vec3(1.0));
#ifdef NoFoam
    vec3 ramp = texelFetch(gFoamRampTexture, ivec2(0, 0), 0).rgb;
#else
    float pattern = texture(gFoamTexture, vFoamUv).r;
    // Softness of the patches' edges: a fraction of the shift, at least a little.
    float soft = clamp(0.3 * gFoamTextureShift, 0.05, 0.3);
    float amount = 1.0 - exp(-2.0 * max(vFoam, 0.0));
    // At most 75 % of the pattern's range is lifted over the threshold.
    float cover = clamp((pattern - 1.0 + 0.75 * amount) / soft, 0.0, 1.0);
    // Between the texel centres of the ramp's first row, with no mip level
    // chosen by how fast the cover changes: its ends never blend across the
    // wrap, and the fetches cost a fraction of a filtered sample.
    int rampLast = max(textureSize(gFoamRampTexture, 0).x - 1, 0);
    float x = cover * float(rampLast);
    int i0 = min(int(x), rampLast);
    int i1 = min(i0 + 1, rampLast);
    vec3 ramp = mix(texelFetch(gFoamRampTexture, ivec2(i0, 0), 0).rgb, texelFetch(gFoamRampTexture, ivec2(i1, 0), 0).rgb,
                    x - float(i0));
#endif
    vec3 color = water * (1.0 - ramp.b) + foam * ramp;
    alpha = mix(alpha, 1.0, ramp.b);
    float fog = clamp((vDistance - gFogStart) * gFogInvRange, 0.0, 1.0);
    outColor = vec4(mix(color, gFogColor.rgb, fog), alpha);
}
