#version 450 core
// A static model vertex: the model matrix, then the camera's view-projection.
// Up to three dynamic lights (direction from the light to the model, and a
// weighted diffuse colour; unused slots are zero) add to the lighting.
layout(std140, binding = 0) uniform ModelVertexConstants0 {
    mat4 gModelMatrix;
    mat4 gViewProjMatrix;
    float gWaterZ;
    vec4 gDynamicLightDirections[3];
    vec4 gDynamicLightDiffuseColors[3];
};
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inNormal;
out vec3 vNormal;
out vec3 vDynamicLight;
void main() {
    vec4 world = gModelMatrix * vec4(inPosition, 1.0);
    vNormal = normalize((gModelMatrix * vec4(inNormal.xyz, 0.0)).xyz);
    vDynamicLight = vec3(0.0);
    for (int i = 0; i < 3; ++i)
        vDynamicLight += gDynamicLightDiffuseColors[i].rgb * max(dot(vNormal, -gDynamicLightDirections[i].xyz), 0.0);
    gl_Position = gViewProjMatrix * world;
}
