#version 450 core
// The full-screen quad of the post-process effects: clip-space position and
// texture coordinate (v = 0 at the top row) passed through.
layout(location = 0) in vec2 inPosition;
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
void main() {
    vTexCoord0 = inTexCoord0;
    gl_Position = vec4(inPosition, 0.0, 1.0);
}
