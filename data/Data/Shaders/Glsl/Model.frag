#version 450 core
// The tint lit by a fixed key light from above and the dynamic lights, times
// the instance colour. Scene-lit materials let the baked sun visibility
// (alpha) gate the key light and add the baked light of the level's lights.
layout(std140, binding = 14) uniform ModelPixelConstants0 {
    vec4 gTint;
    vec4 gColor;
};
in vec3 vNormal;
in vec3 vDynamicLight;
#ifdef SceneLighting
in vec4 vBakedLight;
#endif
out vec4 outColor;
void main() {
    float key = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.2, 1.0))), 0.0);
#ifdef SceneLighting
    vec3 light = vec3(0.25 + 0.75 * key * vBakedLight.a) + vBakedLight.rgb;
#else
    vec3 light = vec3(0.5 + 0.5 * key);
#endif
    outColor = vec4(gTint.rgb * light + vDynamicLight, 1.0) * gColor;
}
