#version 450 core
// The diffuse texture modulated by the material's tint.
layout(std140, binding = 14) uniform PixelConstants0 { vec4 gTint; };
layout(binding = 0) uniform sampler2D DiffuseTexture;
in vec2 vTexCoord0;
out vec4 outColor;
void main() {
    outColor = texture(DiffuseTexture, vTexCoord0) * gTint;
}
