#version 450 core
// The mini map's window. The map picture's alpha marks what is drawn on it
// (shore, course line, gates); where it is clear, and outside the picture,
// the window shows gWaterColor. The window's shape is the alpha of
// gMaskTexture over the window, further faded between the distances
// gDistMinMax from its centre (in window fractions); screen-space scan
// lines from LinesTexture (gLinesHeight pixels a repeat) shade it faintly.
// The device's target origin (framebuffer 0 counts rows from the bottom):
// the pixel position from the target's top-left corner on any target.
layout(std140, binding = 28) uniform KyTargetOrigin {
    vec4 gTargetOrigin;
};
vec2 screenPixel() { return vec2(gl_FragCoord.x, gTargetOrigin.x + gTargetOrigin.y * gl_FragCoord.y); }
layout(std140, binding = 14) uniform MiniMapPixelConstants0 {
    vec4 gWaterColor;
    vec2 gDistMinMax;
    vec2 gScreenSize;
    float gLinesHeight;
};
layout(binding = 0) uniform sampler2D gMapTexture;
layout(binding = 1) uniform sampler2D gMaskTexture;
layout(binding = 2) uniform sampler2D LinesTexture;
in vec2 vWindow;
in vec2 vMap;
out vec4 outColor;
void main() {
    bool inside = all(greaterThanEqual(vMap, vec2(0.0))) && all(lessThanEqual(vMap, vec2(1.0)));
    vec4 map = inside ? texture(gMapTexture, vMap) : vec4(0.0);
    vec4 color = vec4(mix(gWaterColor.rgb, map.rgb, map.a), mix(gWaterColor.a, 1.0, map.a));
    float d = length(vWindow - vec2(0.5));
    float edge = gDistMinMax.y > gDistMinMax.x
                     ? 1.0 - clamp((d - gDistMinMax.x) / (gDistMinMax.y - gDistMinMax.x), 0.0, 1.0)
                     : (d <= gDistMinMax.x ? 1.0 : 0.0);
    color.a *= texture(gMaskTexture, vWindow).a * edge;
    if (gLinesHeight > 0.0) {
        float line = texture(LinesTexture, vec2(0.5, screenPixel().y / gLinesHeight)).r;
        color.rgb *= 0.8 + 0.2 * line;
    }
    outColor = color;
}
