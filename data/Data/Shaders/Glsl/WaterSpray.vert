#version 450 core
// The boats' spray sheet: world-space points with (u, v, age) and a vertex
// colour; the distance from the eye goes to the pixel stage for its fade.
layout(std140, binding = 0) uniform WaterSprayVertexConstants0 {
    mat4 gViewProjMatrix;
    vec3 gEyeWorld;
};
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColor;
layout(location = 8) in vec3 inTexCoord0;
out vec3 vTexCoord0;
out vec4 vColor;
out float vDistance;
void main() {
    vTexCoord0 = inTexCoord0;
    vColor = inColor;
    vDistance = distance(inPosition, gEyeWorld);
    gl_Position = gViewProjMatrix * vec4(inPosition, 1.0);
}
