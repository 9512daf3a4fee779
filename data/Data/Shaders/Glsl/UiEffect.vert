#version 450 core
// The UI effect quads: a 2D position (with depth) under gTransform and one
// texture coordinate, passed through.
layout(std140, binding = 0) uniform UiEffectVertexConstants0 { mat4 gTransform; };
layout(location = 0) in vec3 inPosition;
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
void main() {
    vTexCoord0 = inTexCoord0;
    gl_Position = gTransform * vec4(inPosition, 1.0);
}
