#version 450 core
// The mini map's window: a 2D position in screen fractions under
// gMapTransform, the corner's place in the window and its map coordinate.
layout(std140, binding = 0) uniform MiniMapVertexConstants0 { mat4 gMapTransform; };
layout(location = 0) in vec2 inPosition;
layout(location = 8) in vec2 inTexCoord0;
layout(location = 9) in vec2 inTexCoord1;
out vec2 vWindow;
out vec2 vMap;
void main() {
    vWindow = inTexCoord0;
    vMap = inTexCoord1;
    gl_Position = gMapTransform * vec4(inPosition, 0.0, 1.0);
}
