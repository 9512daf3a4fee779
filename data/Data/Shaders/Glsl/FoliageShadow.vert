#version 450 core
// Light-facing foliage quads of one shadow cascade, projected by the
// cascade's crop matrix (world to the cascade's clip space).
layout(std140, binding = 0) uniform FoliageShadowConstants0 { mat4 gShadowCropMatrix; };
layout(location = 0) in vec3 inPosition;
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
void main() {
    vTexCoord0 = inTexCoord0;
    gl_Position = gShadowCropMatrix * vec4(inPosition, 1.0);
}
