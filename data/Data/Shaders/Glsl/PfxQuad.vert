#version 450 core
// Particle quads: the corners arrive in world space, already turned to the
// camera on the render thread. The view distance goes on for the soft edge
// and the fog.
layout(std140, binding = 0) uniform PfxQuadVertexConstants0 {
    mat4 gViewProjMatrix;
    vec3 gEyeWorld;
};
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColor;
layout(location = 8) in vec4 inTexCoord0;  // colour-texture uv, tile-texture uv
out vec4 vColor;
out vec4 vTexCoord;
out float vDepth;
out float vDistance;
void main() {
    vColor = inColor;
    vTexCoord = inTexCoord0;
    gl_Position = gViewProjMatrix * vec4(inPosition, 1.0);
    vDepth = gl_Position.w;
    vDistance = length(inPosition - gEyeWorld);
}
