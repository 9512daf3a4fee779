#version 450 core
// The engine-wide geometry-only passes of every opaque or alpha-tested model
// material. Switches (set by each description): DEPTH writes the view-space
// distance (gViewMatrix) for the depth pass; SHADOW projects by the cascade's
// gShadowCropMatrix; DROP_SHADOW by the camera's gViewProjMatrix. SKINNED
// blends up to four of the 32 bone matrices in gMatrixArray by the vertex
// weights; ALPHA_TEST passes the texture coordinate on.
layout(std140, binding = 0) uniform EngineGeometryConstants0 {
    mat4 gModelMatrix;
#ifdef SHADOW
    mat4 gShadowCropMatrix;
#else
    mat4 gViewProjMatrix;
#endif
#ifdef DEPTH
    mat4 gViewMatrix;
#endif
#ifdef SKINNED
    mat4 gMatrixArray[32];
#endif
};
layout(location = 0) in vec3 inPosition;
#ifdef SKINNED
layout(location = 6) in vec3 inBlendWeight;
layout(location = 7) in uvec4 inBlendIndices;
#endif
#ifdef ALPHA_TEST
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
#endif
#ifdef DEPTH
out float vViewDepth;
#endif
void main() {
    vec4 local = vec4(inPosition, 1.0);
#ifdef SKINNED
    float w3 = max(1.0 - inBlendWeight.x - inBlendWeight.y - inBlendWeight.z, 0.0);
    mat4 skin = gMatrixArray[inBlendIndices.x] * inBlendWeight.x + gMatrixArray[inBlendIndices.y] * inBlendWeight.y +
                gMatrixArray[inBlendIndices.z] * inBlendWeight.z + gMatrixArray[inBlendIndices.w] * w3;
    local = skin * local;
#endif
    vec4 world = gModelMatrix * local;
#ifdef ALPHA_TEST
    vTexCoord0 = inTexCoord0;
#endif
#ifdef SHADOW
    gl_Position = gShadowCropMatrix * world;
#else
    gl_Position = gViewProjMatrix * world;
#endif
#ifdef DEPTH
    vViewDepth = -(gViewMatrix * world).z;
#endif
}
