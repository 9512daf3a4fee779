#version 450 core
// Particle trails: the strip arrives in world space, already spanned on the
// render thread (facing the camera, or along each point's ribbon axis).
layout(std140, binding = 0) uniform PfxTrailVertexConstants0 {
    mat4 gViewProjMatrix;
    vec3 gEyeWorld;
};
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColor;
layout(location = 8) in vec2 inTexCoord0;  // u along the trail, v across it
out vec4 vColor;
out vec2 vTexCoord;
out float vDepth;
void main() {
    vColor = inColor;
    vTexCoord = inTexCoord0;
    gl_Position = gViewProjMatrix * vec4(inPosition, 1.0);
    vDepth = gl_Position.w;
}
