/*
 * Carries out the visible, audible and tactile side of prop breaks through the particle, audio and
 * driver systems. The helpers are stateless and independent, apart from the boat check that
 * vibration relies on. Missing managers, effects or drivers make a request do nothing.
 */
#include "KyPropEffects.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "KyAudioOneShot.h"
#include "KyBoatEntity.h"
#include "KyDriverEntity.h"
#include "KyMathUtil.h"
#include "KyPfxEntity.h"
#include "KyPfxManager.h"
#include "KyPfxSystemInstance.h"
#include "KyRigidBody.h"
#include "KyShadowValueTestResult.h"

#include <algorithm>

bool KyPropEffects::startEffect(const std::string& name, const KyMatrix& world, float scale,
                                const KyVector3& velocity) {
    KyPfxManager* manager = KyPfxManager::instance();
    if (name.empty() || !manager) return false;
    // An effect that could not be created ends in a null entity or instance, and the checks below
    // turn that into false.
    const KyPfxEntity* entity = manager->getEntity(manager->createEntity(name.c_str()));
    KyPfxSystemInstance* effect = entity ? entity->getSystemInstance() : nullptr;
    if (!effect) return false;
    // Placement, scale and velocity are set before start, so the effect begins with them in place.
    effect->setTransform(world, KyMathUtil::matrixToEulerAngles(world));
    effect->setScale(scale);
    effect->setLinearVelocity(velocity);
    effect->start();
    return true;
}

void KyPropEffects::playSound(const std::string& name, const KyVector3& position) {
    if (!name.empty()) playOneShotEvent3d(name.c_str(), position, 0.0f, -1.0f, -1.0f);
}

KyColor KyPropEffects::drawnColor(const Ky3dDrawStaticModelComponent& model) {
    return Ky3dDrawStaticModelComponent::blendColor(model.color, model.ambientColor, model.shadowValue);
}

bool KyPropEffects::isBoat(const KyEntity* entity) { return entity && entity->isA<KyBoatEntity>(); }

void KyPropEffects::vibrate(KyEntity* boat, float amount) {
    // This check makes the cast below valid, and it covers a null entity too.
    if (!isBoat(boat)) return;
    if (KyDriverEntity* driver = static_cast<KyBoatEntity*>(boat)->getDriverEntity()) driver->vibrate(amount);
}

// A scale of (1, 3, 2) gives 3.
float KyPropEffects::uniformScale(const KyVector3& s) { return std::max({s.x, s.y, s.z}); }

KyVector3 KyPropEffects::velocityOf(const KyRigidBody& body) {
    const btVector3& v = body.getLinearVelocity();
    return KyVector3(v.x(), v.y(), v.z());
}

void KyPropEffects::applyCollisionLighting(Ky3dDrawStaticModelComponent& model, const KyVector3& position) {
    float value = model.shadowValue;
    // The result goes to a local first, so a failed test or a value such as 1.2 or NaN cannot
    // disturb the model's weight.
    if (computeShadowValue(position, KyVector3(0.0f, 0.0f, -10.0f), value) && value >= 0.0f && value <= 1.0f)
        model.shadowValue = value;
}
