#pragma once
// Draw parameters of a shadow pass: the eye, the culling volume (up to 12
// planes), the cascades' world-to-clip matrices, a size-cull factor and the
// zone mask (all bits: every zone).
#include "KyMatrix.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <cstdint>

struct KyGfxDrawShadowParams {
    static constexpr int kMaxPlanes = 12;
    static constexpr int kMaxCascades = 4;

    KyVector3 eye;
    KyVector4 planes[kMaxPlanes];
    int32_t planeCount = 0;
    int32_t cascadeCount = 0;
    KyMatrix cascadeMatrices[kMaxCascades];
    float sizeCullFactor = 0.0f;
    uint32_t zoneMask = 0xFFFFFFFFu;
    // The cascade cascadeMatrices[0] belongs to: casters of cascade c of this
    // pass queue at viewport layer Shadow (flag + c + 1).
    uint8_t flag = 0;
};
