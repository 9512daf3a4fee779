#version 450 core
// A skinned model vertex: up to three bone influences (weights in x, y, z;
// the bake keeps w at 0) blend the bones' skinning matrices, then the model
// matrix and the camera's view-projection place it. Up to three dynamic
// lights add to the lighting as for static models; materials that receive
// shadows or reflect an environment pass the world position on (not in the
// LowDetail programs).
// Materials with a texture coordinate (TexCoord0) pass it on.
layout(std140, binding = 0) uniform AnimatedModelVertexConstants0 {
    mat4 gModelMatrix;
    mat4 gViewProjMatrix;
    float gWaterZ;
    vec4 gDynamicLightDirections[3];
    vec4 gDynamicLightDiffuseColors[3];
    mat4 gMatrixArray[48];
};
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inNormal;
layout(location = 6) in vec4 inWeights;
layout(location = 7) in uvec4 inBoneIndices;
#ifdef TexCoord0
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
#endif
out vec3 vNormal;
out vec3 vDynamicLight;
#if (defined(ReceiveShadows) || defined(Environment)) && !defined(LowDetail)
out vec3 vWorld;
#endif
void main() {
    mat4 skin = gMatrixArray[min(inBoneIndices.x, 47u)] * inWeights.x +
                gMatrixArray[min(inBoneIndices.y, 47u)] * inWeights.y +
                gMatrixArray[min(inBoneIndices.z, 47u)] * inWeights.z;
    vec4 world = gModelMatrix * (skin * vec4(inPosition, 1.0));
    vNormal = normalize((gModelMatrix * (skin * vec4(inNormal.xyz, 0.0))).xyz);
    vDynamicLight = vec3(0.0);
    for (int i = 0; i < 3; ++i)
        vDynamicLight += gDynamicLightDiffuseColors[i].rgb * max(dot(vNormal, -gDynamicLightDirections[i].xyz), 0.0);
    gl_Position = gViewProjMatrix * world;
#ifdef TexCoord0
    vTexCoord0 = inTexCoord0;
#endif
#if (defined(ReceiveShadows) || defined(Environment)) && !defined(LowDetail)
    vWorld = world.xyz;
#endif
}
