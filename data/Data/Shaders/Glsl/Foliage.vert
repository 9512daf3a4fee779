#version 450 core
// Foliage, leaf, impostor and flotsam quads: the corners arrive in world
// space, already turned to the viewer on the drawing thread. The distance to
// the eye goes on for the fog.
layout(std140, binding = 0) uniform FoliageVertexConstants0 {
    mat4 gViewProjMatrix;
    vec3 gEyeWorld;
};
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColor;
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
out vec4 vColor;
out float vDistance;
void main() {
    vTexCoord0 = inTexCoord0;
    vColor = inColor;
    vDistance = length(inPosition - gEyeWorld);
    gl_Position = gViewProjMatrix * vec4(inPosition, 1.0);
}
