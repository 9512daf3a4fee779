#version 450 core
// "Texture0" times the vertex colour, fading in as a segment ages across
// AgeFadeRange (just thrown, full), so the sheet leaves the hull softly, and
// as it moves away from the eye across DistFadeRange (nearest, full). The
// segments' own strength fades them out.
layout(std140, binding = 14) uniform WaterSprayPixelConstants0 {
    vec2 AgeFadeRange;
    vec2 DistFadeRange;
};
layout(binding = 0) uniform sampler2D Texture0;
in vec3 vTexCoord0;
in vec4 vColor;
in float vDistance;
out vec4 outColor;
void main() {
    float age = smoothstep(AgeFadeRange.x, max(AgeFadeRange.y, AgeFadeRange.x + 1e-4), vTexCoord0.z);
    float near = smoothstep(DistFadeRange.x, max(DistFadeRange.y, DistFadeRange.x + 1e-4), vDistance);
    vec4 color = texture(Texture0, vTexCoord0.xy) * vColor;
    outColor = vec4(color.rgb, color.a * age * near);
}
