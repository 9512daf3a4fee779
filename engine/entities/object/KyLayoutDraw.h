#pragma once
// The immediate 3D drawing that layout previews of entities use, installed
// by the graphics layer above (its drawing utilities). Without a hook the
// call draws nothing. Colours are 0xAABBGGRR words; matrices follow the row
// vector convention. Main thread only.
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>

class KyLayoutDraw {
public:
    struct Hooks {
        void (*drawLine3d)(uint32_t color, const KyVector3& start, const KyVector3& end,
                           const KyMatrix& viewProjection) = nullptr;
        void (*drawArrowLines)(uint32_t color, float length, float headLength, float headWidth,
                               const KyMatrix& modelViewProjection) = nullptr;
        void (*drawAabbSolid)(uint32_t color, const KyVector3& boxMin, const KyVector3& boxMax,
                              const KyMatrix& model, const KyMatrix& viewProjection,
                              const KyVector3& lightDirection) = nullptr;
        void (*drawSphereSolid)(uint32_t color, float radius, int32_t axisSubdivisions,
                                int32_t heightSubdivisions, const KyMatrix& model, const KyMatrix& viewProjection,
                                const KyVector3& lightDirection) = nullptr;
        void (*drawSphereLines)(uint32_t color, float radius, int32_t axisSubdivisions, int32_t heightSubdivisions,
                                const KyMatrix& modelViewProjection) = nullptr;
        void (*drawAabbLines)(uint32_t color, const KyVector3& boxMin, const KyVector3& boxMax,
                              const KyMatrix& modelViewProjection) = nullptr;
    };
    static Hooks& hooks() {
        static Hooks h;
        return h;
    }

};
