#version 450 core
// The full-screen quad of the post-process effects: clip-space position and
// texture coordinate (v = 0 at the top row) passed through. The occlusion
// passes (HBAO, BLUR) put it on the far plane for their depth test.
layout(location = 0) in vec2 inPosition;
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
void main() {
    vTexCoord0 = inTexCoord0;
#if defined(HBAO) || defined(BLUR)
    gl_Position = vec4(inPosition, 1.0, 1.0);
#else
    gl_Position = vec4(inPosition, 0.0, 1.0);
#endif
}
