#pragma once
// The shader-ready copy of one dynamic light: what the per-view light lists
// hold and what the per-draw light query reads. Five float4 groups.
#include "KyVector4.h"

struct KyDynamicLightRecord {
    KyVector4 position{0, 0, 0, 1};   // w = 1
    KyVector4 direction{0, 0, -1, 0}; // unit spot axis, w = 0
    KyVector4 diffuseColor{0, 0, 0, 0};   // bytes / 255 times the factor
    KyVector4 specularColor{0, 0, 0, 0};
    float falloffMin = 0.0f;  // full strength up to here
    float falloffMax = 0.0f;  // zero from here; larger than falloffMin
    float cosInner = 0.0f;    // full strength inside this cone; larger than cosOuter
    float cosOuter = 0.0f;
};
static_assert(sizeof(KyDynamicLightRecord) == 80);

// The lights of one drawn model as its shader receives them: three
// directions (x, y, z, 0) from the light to the model, then three diffuse
// colours. Unused slots are zero.
struct KyDynamicLightSet {
    KyVector4 directions[3];
    KyVector4 colors[3];
};
static_assert(sizeof(KyDynamicLightSet) == 96);
