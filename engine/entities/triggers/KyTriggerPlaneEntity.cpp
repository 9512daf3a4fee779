/*
 * Finds instigators whose step since the last frame crossed an oriented rectangle and reports each
 * crossing with its direction. Both positions are measured against one frame fetched up front; the
 * crossing point and the radius there are then interpolated along the step.
 */
#include "KyTriggerPlaneEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyCamera.h"
#include "KyColor.h"
#include "KyLayoutDraw.h"

#include <algorithm>
#include <cmath>
#include <new>

const KyTypeRecord KyTriggerPlaneEntity::kTypeRecord{"KyTriggerPlaneEntity", &KyTriggerEntity::kTypeRecord};

KyEntity* KyTriggerPlaneEntity::create() { return new (std::nothrow) KyTriggerPlaneEntity(); }

KyTriggerPlaneEntity::KyTriggerPlaneEntity() : KyTriggerEntity(0) {
    getLayout()->setLocalBounds(KyAabb{{-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 1.0f}});
}

void KyTriggerPlaneEntity::testInstigators(const KyArray<Instigator>& records) {
    const Frame f = getFrame();
    for (int32_t i = 0; i < records.size(); ++i) {
        const Instigator& r = records[i];
        if (!matches(r)) continue;
        float before = dot(f.y, r.previousPosition - f.origin);
        float now = dot(f.y, r.currentPosition - f.origin);
        // Zero counts as the non-positive side: 2 to 0 enters, 0 to 2 exits, 0 to -2 is no
        // crossing. The negated test also drops NaN distances.
        if (!(before * now <= 0.0f) || (before > 0.0f) == (now > 0.0f)) continue;
        // The sides differ, so the step has a non-zero component along Y.
        KyVector3 step = r.currentPosition - r.previousPosition;
        // Fraction of the step at the plane: distances 3 and -1 give 3 / 4 = 0.75.
        float t = dot(f.y, f.origin - r.previousPosition) / dot(f.y, step);
        KyVector3 q = r.previousPosition + step * t - f.origin;
        float rho = r.previousRadius + t * (r.currentRadius - r.previousRadius);
        // The radius widens both half extents: with half extent 2 and rho 0.5, an offset of 2.4
        // still hits.
        if (std::max(std::fabs(dot(q, f.x)) - f.scale.x, std::fabs(dot(q, f.z)) - f.scale.z) < rho)
            if (!report(r, before > 0.0f)) return;
    }
}

void KyTriggerPlaneEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    const auto& arrow = KyLayoutDraw::hooks().drawArrowLines;
    if (params.draw && params.camera)
        arrow(KyColor(128, 255, 128, 255).toWord(), 2.0f, 1.0f, 1.0f,
              getTransform()->getWorldTransform() * params.camera->getViewProjection());
    drawLayoutBox(params);
}
