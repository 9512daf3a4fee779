#version 450 core
// Soft round shadows: textured, coloured quads in world space.
layout(std140, binding = 0) uniform BlobShadowConstants0 { mat4 gViewProjMatrix; };
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColor;
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
out vec4 vColor;
void main() {
    vTexCoord0 = inTexCoord0;
    vColor = inColor;
    gl_Position = gViewProjMatrix * vec4(inPosition, 1.0);
}
