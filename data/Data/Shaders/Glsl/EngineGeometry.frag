#version 450 core
// The pixel stage of the geometry-only passes (see EngineGeometry.vert):
// ALPHA_TEST drops pixels whose "OneBitAlphaTexture" alpha is below one half; DEPTH writes
// the view-space distance into the red channel; DROP_SHADOW a translucent
// black; SHADOW only depth.
#ifdef ALPHA_TEST
layout(binding = 0) uniform sampler2D OneBitAlphaTexture;
in vec2 vTexCoord0;
#endif
#ifdef DEPTH
in float vViewDepth;
#endif
out vec4 outColor;
void main() {
#ifdef ALPHA_TEST
    if (texture(OneBitAlphaTexture, vTexCoord0).a < 0.5) discard;
#endif
#if defined(DEPTH)
    outColor = vec4(vViewDepth, 0.0, 0.0, 1.0);
#elif defined(DROP_SHADOW)
    outColor = vec4(0.0, 0.0, 0.0, 0.5);
#else
    outColor = vec4(0.0);
#endif
}
