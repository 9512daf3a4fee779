#version 450 core
// Clip-space position and one texture coordinate, passed through.
layout(location = 0) in vec3 inPosition;
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
void main() {
    vTexCoord0 = inTexCoord0;
    gl_Position = vec4(inPosition, 1.0);
}
