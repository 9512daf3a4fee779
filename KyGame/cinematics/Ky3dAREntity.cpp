/*
 * Copies the entity's world transform into its AR cinematic after loading and on each change
 * callback, and passes overlay draws on to that cinematic.
 */
#include "Ky3dAREntity.h"

#include "KyARCinematic.h"

const KyTypeRecord Ky3dAREntity::kTypeRecord{"Ky3dAREntity", &KyAREntity::kTypeRecord};

Ky3dAREntity::Ky3dAREntity() : KyAREntity(new KyARCinematic(this)) {
    getTransform()->setChangeCallback([this]() { copyRoot(); });
}

// The unchecked cast relies on the constructor having given the base a KyARCinematic.
KyARCinematic* Ky3dAREntity::getARCinematic() const { return static_cast<KyARCinematic*>(getTimeline()); }

void Ky3dAREntity::onLoadFinished() { copyRoot(); }

void Ky3dAREntity::copyRoot() { getARCinematic()->setRootTransform(getTransform()->getWorldTransform()); }

void Ky3dAREntity::drawOverlay(const KyGfxDrawParams& params, const ViewportState&, float alpha) {
    getARCinematic()->drawAR(params, alpha);
}
