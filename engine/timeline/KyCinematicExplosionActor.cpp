/*
 * Creates an explosion at the actor's world transform on each "Start" event, and draws the chosen
 * type's radii as debug spheres in the layout view. Both paths look the type up by name through
 * explosionTypeNamed at the moment of use, so no type reference is stored in the actor.
 */
#include "KyCinematicExplosionActor.h"

#include "Ky3dLayoutDrawParams.h"
#include "KyAudioOneShot.h"
#include "KyCamera.h"
#include "KyDBEntryProperty.h"
#include "KyExplosionManager.h"
#include "KyJsonContainer.h"

const KyTypeRecord KyCinematicExplosionActor::kTypeRecord{"KyCinematicExplosionActor", &KyCinematicActor::kTypeRecord};

namespace {
// Answers the null container when there is no explosion manager, so callers can read fields
// without a check.
const KyJsonContainer& explosionTypeNamed(const std::string& name) {
    const KyExplosionManager* manager = KyExplosionManager::instance();
    return manager ? manager->findType(name.c_str()) : KyJsonContainer::null;
}
}  // namespace

KyCinematicExplosionActor::KyCinematicExplosionActor() {
    getProperties().add(new KyDBEntryProperty("Explosion Type", explosionType, "ExplosionDB"));
    getEventMap().registerHandler("Start", [this](const KyParams&) {
        if (KyExplosionManager* manager = KyExplosionManager::instance())
            manager->createExplosion(getWorldTransform(), explosionTypeNamed(explosionType), nullptr);
    });
}

void KyCinematicExplosionActor::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!params.camera) return;
    const KyJsonContainer& type = explosionTypeNamed(explosionType);
    KyMatrix at;
    // Only the position is taken, so the actor's own rotation and scale do not distort the radii.
    at.setTranslation(getWorldPosition());
    const KyMatrix mvp = at * params.camera->getViewProjection();
    drawDebugSphere(KyColor{255, 60, 40, 255}, type["Inner Radius"].asFloat(), mvp);
    drawDebugSphere(KyColor{255, 160, 40, 255}, type["Outer Radius"].asFloat(), mvp);
    drawDebugSphere(KyColor{80, 200, 255, 255}, type["SfxMinDist"].asFloat(), mvp);
    drawDebugSphere(KyColor{40, 100, 255, 255}, type["SfxMaxDist"].asFloat(), mvp);
}
