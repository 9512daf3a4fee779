/*
 * Reports instigators that passed into or out of a sphere between two frames, by comparing the
 * signed gap between the two surfaces at each frame's position and radius. The layout bounds play
 * no part in that test and follow the transform through a callback.
 */
#include "KyTriggerSphereEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyCamera.h"
#include "KyColor.h"
#include "KyLayoutDraw.h"

#include <new>

const KyTypeRecord KyTriggerSphereEntity::kTypeRecord{"KyTriggerSphereEntity", &KyTriggerEntity::kTypeRecord};

KyEntity* KyTriggerSphereEntity::create() { return new (std::nothrow) KyTriggerSphereEntity(); }

KyTriggerSphereEntity::KyTriggerSphereEntity() : KyTriggerEntity(0) {
    getTransform()->setChangeCallback([this] {
        float r = getTransform()->getLocalScale().x;
        getLayout()->setLocalBounds(KyAabb{{-r, -r, -r}, {r, r, r}});
    });
}

void KyTriggerSphereEntity::testInstigators(const KyArray<Instigator>& records) {
    const Frame f = getFrame();
    for (int32_t i = 0; i < records.size(); ++i) {
        const Instigator& r = records[i];
        if (!matches(r)) continue;
        // Negative means overlap: trigger radius 5, instigator radius 1 and distance 5.5 give
        // -0.5.
        float before = (r.previousPosition - f.origin).length() - f.scale.x - r.previousRadius;
        float now = (r.currentPosition - f.origin).length() - f.scale.x - r.currentRadius;
        // A gap of exactly 0 is outside, so 1 to 0 reports nothing and 0 to -1 enters.
        if (before * now <= 0.0f && (before < 0.0f) != (now < 0.0f))
            if (!report(r, now < 0.0f)) return;
    }
}

void KyTriggerSphereEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    const auto& draw = KyLayoutDraw::hooks().drawSphereSolid;
    if (!params.draw || !params.camera) return;
    draw(KyColor(128, 255, 128, 128).toWord(), getTransform()->getWorldScale().x, 16, 16,
         getTransform()->getWorldTransform(), params.camera->getViewProjection(), KyVector3(0.0f, 0.0f, -1.0f));
}
