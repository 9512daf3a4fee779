#pragma once
// Environment settings blended at a camera: fog, grading, water, particle
// and ambient-occlusion parameters. Thirty four-byte fields in this order; the
// settings entities bind their properties to them in the same order.
#include "KyColor.h"

#include <cfloat>

struct KyGfxSettings {
    float cameraFarPlane = 500.0f;
    KyColor clearColor{0, 0, 0, 255};
    float fogStart = FLT_MAX;
    float fogEnd = FLT_MAX;
    KyColor fogColorA{0, 0, 0, 255};
    KyColor fogColorB{0, 0, 0, 255};
    float depthFogStart = 2.0f;
    float depthFogDistance = 10.0f;
    KyColor depthFogColor{0, 0, 0, 255};
    KyColor contrast{0, 0, 0, 255};
    KyColor tint{255, 255, 255, 255};
    float gammaMin = 0.0f;
    float gammaMax = 1.0f;
    float gammaCurve = 1.0f;
    KyColor waterAmbientColor{45, 60, 66, 192};
    KyColor waterDiffuseColor{60, 80, 90, 192};
    KyColor waterFoamAmbientColor{128, 128, 128, 255};
    KyColor waterFoamDiffuseColor{255, 255, 255, 255};
    KyColor waterDecalAmbientColor{128, 128, 128, 255};
    KyColor waterDecalDiffuseColor{255, 255, 255, 255};
    float waterDepthFoamValue = 0.5f;
    float waterDepthFoamIntensity = 0.5f;
    KyColor pfxAmbientColor{192, 192, 192, 255};
    KyColor pfxDiffuseColor{255, 255, 255, 255};
    float hbaoRadius = 2.1f;
    float hbaoMaxRadius = 0.2f;
    float hbaoAngleBias = 25.0f;
    float hbaoStrength = 8.0f;
    float hbaoLightFactor = 0.75f;
    float hbaoAmbientFactor = 0.55f;
};
static_assert(sizeof(KyGfxSettings) == 30 * 4);
