#version 450 core
// The engine-wide geometry-only passes of every opaque or alpha-tested model
// material. Switches (set by each description): DEPTH writes the view-space
// distance (gViewMatrix) for the depth pass; SHADOW projects by gMatrix, the
// model matrix already multiplied by the cascade's crop; DROP_SHADOW by the
// camera's gViewProjMatrix. SKINNED blends up to three of the 48 bone
// matrices in gMatrixArray by the vertex weights, as the animated model
// shader does; ALPHA_TEST passes the texture coordinate on.
layout(std140, binding = 0) uniform EngineGeometryConstants0 {
#ifdef SHADOW
    mat4 gMatrix;
#else
    mat4 gModelMatrix;
    mat4 gViewProjMatrix;
#endif
#ifdef DEPTH
    mat4 gViewMatrix;
#endif
#ifdef SKINNED
    mat4 gMatrixArray[48];
#endif
};
layout(location = 0) in vec3 inPosition;
#ifdef SKINNED
layout(location = 6) in vec4 inBlendWeight;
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
    mat4 skin = gMatrixArray[min(inBlendIndices.x, 47u)] * inBlendWeight.x +
                gMatrixArray[min(inBlendIndices.y, 47u)] * inBlendWeight.y +
                gMatrixArray[min(inBlendIndices.z, 47u)] * inBlendWeight.z;
    local = skin * local;
#endif
#ifdef ALPHA_TEST
    vTexCoord0 = inTexCoord0;
#endif
#ifdef SHADOW
    gl_Position = gMatrix * local;
#else
    vec4 world = gModelMatrix * local;
    gl_Position = gViewProjMatrix * world;
#endif
#ifdef DEPTH
    vViewDepth = -(gViewMatrix * world).z;
#endif
}
