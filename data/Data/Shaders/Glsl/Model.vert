#version 450 core
// A static model vertex: the model matrix, then the camera's view-projection.
layout(std140, binding = 0) uniform ModelVertexConstants0 {
    mat4 gModelMatrix;
    mat4 gViewProjMatrix;
    float gWaterZ;
};
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inNormal;
out vec3 vNormal;
void main() {
    vec4 world = gModelMatrix * vec4(inPosition, 1.0);
    vNormal = normalize((gModelMatrix * vec4(inNormal.xyz, 0.0)).xyz);
    gl_Position = gViewProjMatrix * world;
}
