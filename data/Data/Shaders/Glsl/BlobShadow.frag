#version 450 core
// The blob texture ("tex0") times the vertex colour.
layout(binding = 0) uniform sampler2D tex0;
in vec2 vTexCoord0;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = texture(tex0, vTexCoord0) * vColor; }
