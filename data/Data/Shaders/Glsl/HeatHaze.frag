#version 450 core
// Writes the heat haze's amount map: red is how far the shimmer displaces
// the scene here (0 none, 1 the most), drawn into a target cleared to black.
// The amount is gAmount at the model's foot, fading out towards its top.
layout(std140, binding = 14) uniform HeatHazePixelConstants0 { float gAmount; };
in float vHeight;
out vec4 outColor;
void main() {
    float h = clamp(vHeight, 0.0, 1.0);
    float amount = gAmount * (1.0 - smoothstep(0.35, 1.0, h));
    outColor = vec4(amount, amount, amount, 1.0);
}
