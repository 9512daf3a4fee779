#version 450 core
// The tint lit by a fixed key light from above and the dynamic lights, times
// the instance colour. Scene-lit materials let the baked sun visibility
// (alpha) gate the key light and add the baked light of the level's lights.
// Sky materials are unlit: the tint overhead, fading to a pale haze at the
// horizon and a little darker below it.
layout(std140, binding = 14) uniform ModelPixelConstants0 {
    vec4 gTint;
    vec4 gColor;
};
in vec3 vNormal;
in vec3 vDynamicLight;
#ifdef SceneLighting
in vec4 vBakedLight;
#endif
#ifdef Sky
in vec3 vSkyDirection;
#endif
out vec4 outColor;
void main() {
#ifdef Sky
    float up = normalize(vSkyDirection).z;
    vec3 haze = mix(gTint.rgb, vec3(1.0), 0.65);
    vec3 sky = up >= 0.0 ? mix(haze, gTint.rgb, pow(up, 0.6)) : mix(haze, haze * 0.8, min(-up * 4.0, 1.0));
    outColor = vec4(sky, 1.0);
    return;
#endif
    float key = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.2, 1.0))), 0.0);
#ifdef SceneLighting
    vec3 light = vec3(0.25 + 0.75 * key * vBakedLight.a) + vBakedLight.rgb;
#else
    vec3 light = vec3(0.5 + 0.5 * key);
#endif
    outColor = vec4(gTint.rgb * light + vDynamicLight, 1.0) * gColor;
}
