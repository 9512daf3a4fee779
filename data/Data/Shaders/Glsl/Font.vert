#version 450 core
// The font shaders' vertex stage. gTransform takes a glyph vertex from font
// units (pen and baseline at the origin, y down) to screen fractions (0..1,
// y down), which are then mapped onto clip space.
layout(std140, binding = 0) uniform FontVertexConstants0 {
    mat4 gTransform;
};
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColor;
layout(location = 8) in vec2 inTexCoord0;
out vec4 vColor;
out vec2 vTexCoord0;
void main() {
    vec4 screen = gTransform * vec4(inPosition, 1.0);
    vColor = inColor;
    vTexCoord0 = inTexCoord0;
    gl_Position = vec4(screen.x * 2.0 - 1.0, 1.0 - screen.y * 2.0, screen.z, 1.0);
}
