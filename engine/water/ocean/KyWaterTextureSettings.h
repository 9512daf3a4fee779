#pragma once
// The ten values that shape the ocean texture, in this order (the water
// texture settings entity hands over the whole block). The texture compares
// copies of it byte for byte, so it has no padding.
struct KyWaterTextureSettings {
    float gravity = 9.801f;
    float worldSize = 10.0f;  // side of the tile in world units
    float windSpeed = 10.0f;
    float directionalPower = 0.0f;
    float suppressionWaveLength = 0.0f;
    float heightFactor = 1.0f;
    float timeFactor = 1.0f;
    // Read by the water shader only.
    float normalTextureSize = 7.0f;
    float foamTextureSize = 4.0f;
    float foamTextureShift = 1.0f;
};
static_assert(sizeof(KyWaterTextureSettings) == 10 * sizeof(float));
