#version 450 core
// The basic shaders' pixel stage: gColor (when HAS_TINT) times the vertex
// colour (HAS_COLOR) times "tex0" (HAS_UV). HAS_MASK multiplies the alpha by
// the alpha of "tex1" at the same coordinates. HAS_NORMAL lights the result
// by the world-space direction gDirLightWorld (the direction the light
// travels), with a fixed ambient floor so unlit sides stay readable.
#ifdef HAS_TINT
layout(std140, binding = 14) uniform BasicPixelConstants0 {
    vec4 gColor;
#ifdef HAS_NORMAL
    vec3 gDirLightWorld;
#endif
};
#endif
#ifdef HAS_UV
layout(binding = 0) uniform sampler2D tex0;
in vec2 vTexCoord0;
#endif
#ifdef HAS_MASK
layout(binding = 1) uniform sampler2D tex1;
#endif
#ifdef HAS_COLOR
in vec4 vColor;
#endif
#ifdef HAS_NORMAL
in vec3 vNormalWorld;
#endif
out vec4 outColor;
void main() {
    vec4 color = vec4(1.0);
#ifdef HAS_TINT
    color *= gColor;
#endif
#ifdef HAS_COLOR
    color *= vColor;
#endif
#ifdef HAS_UV
    color *= texture(tex0, vTexCoord0);
#endif
#ifdef HAS_MASK
    color.a *= texture(tex1, vTexCoord0).a;
#endif
#ifdef HAS_NORMAL
    float lit = max(dot(normalize(vNormalWorld), -normalize(gDirLightWorld)), 0.0);
    color.rgb *= 0.3 + 0.7 * lit;
#endif
    outColor = color;
}
