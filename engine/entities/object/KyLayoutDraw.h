#pragma once
// The immediate 3D drawing that layout previews of entities use, installed
// by the graphics layer above (its drawing utilities) in the wiring step.
// Without a hook the call draws nothing and logs once. Colours are 0xAABBGGRR words; matrices follow the row
// vector convention. Main thread only.
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>

class KyLayoutDraw {
public:
    struct Hooks {
        KyHook<void(uint32_t color, const KyVector3& start, const KyVector3& end, const KyMatrix& viewProjection)>
            drawLine3d{"KyLayoutDraw.drawLine3d"};
        KyHook<void(uint32_t color, float length, float headLength, float headWidth,
                    const KyMatrix& modelViewProjection)>
            drawArrowLines{"KyLayoutDraw.drawArrowLines"};
        KyHook<void(uint32_t color, const KyVector3& boxMin, const KyVector3& boxMax, const KyMatrix& model,
                    const KyMatrix& viewProjection, const KyVector3& lightDirection)>
            drawAabbSolid{"KyLayoutDraw.drawAabbSolid"};
        KyHook<void(uint32_t color, float radius, int32_t axisSubdivisions, int32_t heightSubdivisions,
                    const KyMatrix& model, const KyMatrix& viewProjection, const KyVector3& lightDirection)>
            drawSphereSolid{"KyLayoutDraw.drawSphereSolid"};
        KyHook<void(uint32_t color, float radius, int32_t axisSubdivisions, int32_t heightSubdivisions,
                    const KyMatrix& modelViewProjection)>
            drawSphereLines{"KyLayoutDraw.drawSphereLines"};
        KyHook<void(uint32_t color, const KyVector3& boxMin, const KyVector3& boxMax,
                    const KyMatrix& modelViewProjection)>
            drawAabbLines{"KyLayoutDraw.drawAabbLines"};
    };
    static Hooks& hooks();
};
