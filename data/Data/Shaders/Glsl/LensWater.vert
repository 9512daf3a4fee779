#version 450 core
// Lens-water passes. FADE and EFFECT draw the full-screen quad; DROPLET draws
// droplet quads given in lens space (x within ±aspect), scaled by gScaleX.
layout(location = 0) in vec2 inPosition;
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
#ifdef DROPLET
layout(std140, binding = 0) uniform LensWaterVertexConstants0 { float gScaleX; };
#endif
void main() {
    vTexCoord0 = inTexCoord0;
#ifdef DROPLET
    gl_Position = vec4(inPosition.x * gScaleX, inPosition.y, 0.0, 1.0);
#else
    gl_Position = vec4(inPosition, 0.0, 1.0);
#endif
}
