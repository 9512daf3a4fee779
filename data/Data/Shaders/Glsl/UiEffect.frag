#version 450 core
// The UI effect looks, by switch:
// GRAY_SCALE: "tex0" turned to its luminance (MASK: the alpha also times
// the alpha of "tex1" at the same coordinates);
// GLITCH: the quad is three widths wide with u from -1 to 2; each row of the
// image slides sideways by the red channel of "GlitchTexture" sampled at
// (GlitchCoord, v), and texels outside the image are transparent (with
// GRAY_SCALE also turned grey);
// AR: screen-space scan lines from "LinesTexture" (gLinesHeight pixels a
// repeat) darken the image, and a faint cyan cast lifts it.
// The result is times gColor.
// The device's target origin (framebuffer 0 counts rows from the bottom):
// the pixel position from the target's top-left corner on any target.
layout(std140, binding = 28) uniform KyTargetOrigin {
    vec4 gTargetOrigin;
};
vec2 screenPixel() { return vec2(gl_FragCoord.x, gTargetOrigin.x + gTargetOrigin.y * gl_FragCoord.y); }
layout(std140, binding = 14) uniform UiEffectPixelConstants0 {
    vec4 gColor;
    vec2 gScreenSize;
    float gLinesHeight;
    float GlitchCoord;
};
layout(binding = 0) uniform sampler2D tex0;
#ifdef MASK
layout(binding = 1) uniform sampler2D tex1;
#endif
#ifdef GLITCH
layout(binding = 2) uniform sampler2D GlitchTexture;
#endif
#ifdef AR
layout(binding = 3) uniform sampler2D LinesTexture;
#endif
in vec2 vTexCoord0;
out vec4 outColor;
void main() {
    vec2 uv = vTexCoord0;
#ifdef GLITCH
    float shift = texture(GlitchTexture, vec2(GlitchCoord, uv.y)).r * 2.0 - 1.0;
    uv.x += shift;
    vec4 color = (uv.x >= 0.0 && uv.x <= 1.0) ? texture(tex0, uv) : vec4(0.0);
#else
    vec4 color = texture(tex0, uv);
#endif
#ifdef GRAY_SCALE
    color.rgb = vec3(dot(color.rgb, vec3(0.299, 0.587, 0.114)));
#endif
#ifdef MASK
    color.a *= texture(tex1, vTexCoord0).a;
#endif
#ifdef AR
    float lineV = screenPixel().y / max(gLinesHeight, 1.0);
    float line = texture(LinesTexture, vec2(0.5, lineV)).r;
    color.rgb = color.rgb * (0.55 + 0.45 * line) + vec3(0.0, 0.04, 0.06) * color.a;
#endif
    outColor = color * gColor;
}
