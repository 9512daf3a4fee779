#version 450 core
// The front end's lines effect over a finished frame: "SourceTexture" under
// video scan lines ("LinesTexture", LinesHeight pixels a repeat, scrolled by
// LinesCoord repeats). GLITCH also slides rows of the image sideways by the
// red channel of "GlitchTexture" at (GlitchCoord, v) and splits the colour
// channels a little where it does. LinesStrength scales the lines from none
// (0) to full (1): the front end fades them at each shot's ends.
layout(std140, binding = 14) uniform FrontEndPixelConstants0 {
    vec2 ScreenSize;
    float LinesHeight;
    float LinesCoord;
    float GlitchCoord;
    float LinesStrength;
};
layout(binding = 0) uniform sampler2D SourceTexture;
layout(binding = 1) uniform sampler2D LinesTexture;
#ifdef GLITCH
layout(binding = 2) uniform sampler2D GlitchTexture;
#endif
in vec2 vTexCoord0;
out vec4 outColor;
void main() {
    vec2 uv = vTexCoord0;
#ifdef GLITCH
    float shift = texture(GlitchTexture, vec2(GlitchCoord, uv.y)).r * 2.0 - 1.0;
    shift = abs(shift) > 0.05 ? shift * 0.08 : 0.0;
    vec3 color = vec3(texture(SourceTexture, vec2(uv.x + shift * 1.2, uv.y)).r,
                      texture(SourceTexture, vec2(uv.x + shift, uv.y)).g,
                      texture(SourceTexture, vec2(uv.x + shift * 0.8, uv.y)).b);
#else
    vec3 color = texture(SourceTexture, uv).rgb;
#endif
    float lineV = uv.y * ScreenSize.y / max(LinesHeight, 1.0) + LinesCoord;
    float line = texture(LinesTexture, vec2(0.5, lineV)).r;
    outColor = vec4(color * mix(1.0, 0.6 + 0.4 * line, clamp(LinesStrength, 0.0, 1.0)), 1.0);
}
