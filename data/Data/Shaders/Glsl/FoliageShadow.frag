#version 450 core
// Depth only, cut out by the texture's alpha as the colour pass is.
layout(binding = 0) uniform sampler2D gFoliageTexture;
in vec2 vTexCoord0;
out vec4 outColor;
void main() {
    if (texture(gFoliageTexture, vTexCoord0).a < 0.5) discard;
    outColor = vec4(0.0);
}
