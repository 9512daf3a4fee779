#pragma once
// Draw parameters handed to draw callbacks: the eye, the camera to cull
// against, a size-cull factor and an optional clip plane. Built from a camera
// they disable the size test (factor 0) and the clip plane (all zeros).
#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <cstdint>

class KyCamera;

struct KyGfxDrawParams {
    KyVector3 eye;
    const KyCamera* camera = nullptr;  // not owned
    float sizeCullFactor = 0.0f;
    bool flag = false;
    // The scene pass of a frame with HBAO: drawables also queue their depth
    // pass (viewport layer HBAO).
    bool depthPass = false;
    KyVector4 clipPlane{0, 0, 0, 0};  // (nx, ny, nz, d)
    int32_t first = 0;
    int32_t second = -1;

    KyGfxDrawParams() = default;
    explicit KyGfxDrawParams(const KyCamera& camera);

    // Bounding sphere (c, r) of the box under the transform; visible when, in
    // this order: r^2 / |eye - c|^2 >= (minSize * sizeCullFactor)^2, the clip
    // plane gives plane.c + d + r > 0, and the camera sees the sphere.
    static bool isVisible(const KyGfxDrawParams& params, const KyAabb& box, const KyMatrix& transform,
                          float minSize);
};
