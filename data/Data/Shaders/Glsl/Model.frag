#version 450 core
// The tint lit by a fixed key light from above and the dynamic lights, times
// the instance colour.
layout(std140, binding = 14) uniform ModelPixelConstants0 {
    vec4 gTint;
    vec4 gColor;
};
in vec3 vNormal;
in vec3 vDynamicLight;
out vec4 outColor;
void main() {
    float light = 0.5 + 0.5 * max(dot(normalize(vNormal), normalize(vec3(0.3, 0.2, 1.0))), 0.0);
    outColor = vec4(gTint.rgb * light + vDynamicLight, 1.0) * gColor;
}
