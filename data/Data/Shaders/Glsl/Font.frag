#version 450 core
// The font shaders' pixel stage. "tex0" holds the distance field: 0.5 on a
// glyph's outline, rising inside. The text's coverage ramps from 0 to 1 over
// gDistMinMax; with OUTLINE the colour ramps from gOutlineColor to the vertex
// colour over gOutlineMinMax. A ramp narrower than a pixel's change in
// distance is widened to it, so hard edges stay anti-aliased. DRAW_IMAGE
// draws an image glyph: its texture times the vertex colour.
layout(binding = 0) uniform sampler2D tex0;
#ifndef DRAW_IMAGE
layout(std140, binding = 14) uniform FontPixelConstants0 {
    vec2 gDistMinMax;
#ifdef OUTLINE
    vec2 gOutlineMinMax;
    vec4 gOutlineColor;
#endif
};
#endif
in vec4 vColor;
in vec2 vTexCoord0;
out vec4 outColor;

float fontRamp(vec2 range, float d, float pixel) {
    float halfWidth = max((range.y - range.x) * 0.5, pixel * 0.5);
    float mid = (range.x + range.y) * 0.5;
    return clamp((d - (mid - halfWidth)) / (2.0 * halfWidth), 0.0, 1.0);
}

void main() {
#ifdef DRAW_IMAGE
    outColor = texture(tex0, vTexCoord0) * vColor;
#else
    float d = texture(tex0, vTexCoord0).r;
    float pixel = max(fwidth(d), 1.0 / 255.0);
    float coverage = fontRamp(gDistMinMax, d, pixel);
    vec4 color = vColor;
#ifdef OUTLINE
    color = mix(gOutlineColor, vColor, fontRamp(gOutlineMinMax, d, pixel));
#endif
    outColor = vec4(color.rgb, color.a * coverage);
#endif
}
