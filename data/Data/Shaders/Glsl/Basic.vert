#version 450 core
// The basic shaders' vertex stage. Switches (set by each description):
// SPACE_3D transforms by gModelViewProjMatrix instead of the 2D gTransform;
// HAS_UV, HAS_COLOR and HAS_NORMAL read those vertex elements; HAS_NORMAL
// also turns the normal into world space by gModelMatrix.
#ifdef SPACE_3D
#define TRANSFORM gModelViewProjMatrix
#else
#define TRANSFORM gTransform
#endif
layout(std140, binding = 0) uniform BasicVertexConstants0 {
    mat4 TRANSFORM;
#ifdef HAS_NORMAL
    mat4 gModelMatrix;
#endif
};
layout(location = 0) in vec3 inPosition;
#ifdef HAS_NORMAL
layout(location = 1) in vec3 inNormal;
out vec3 vNormalWorld;
#endif
#ifdef HAS_COLOR
layout(location = 2) in vec4 inColor;
out vec4 vColor;
#endif
#ifdef HAS_UV
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
#endif
void main() {
#ifdef HAS_NORMAL
    vNormalWorld = (gModelMatrix * vec4(inNormal, 0.0)).xyz;
#endif
#ifdef HAS_COLOR
    vColor = inColor;
#endif
#ifdef HAS_UV
    vTexCoord0 = inTexCoord0;
#endif
    gl_Position = TRANSFORM * vec4(inPosition, 1.0);
}
