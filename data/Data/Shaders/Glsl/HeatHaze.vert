#version 450 core
// Heat-haze geometry: the model matrix, then the camera's view-projection.
// The model's own height (0 at its foot, 1 at its top) goes on to the pixel
// stage, which fades the shimmer out as the hot air rises.
layout(std140, binding = 0) uniform HeatHazeVertexConstants0 {
    mat4 gModelMatrix;
    mat4 gViewProjMatrix;
};
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inNormal;
out float vHeight;
void main() {
    vHeight = inPosition.z;
    gl_Position = gViewProjMatrix * (gModelMatrix * vec4(inPosition, 1.0));
}
