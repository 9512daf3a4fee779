/*
 * Drives a target entity's pose from two independent phases, one for the spin and one for the
 * tilt. Activation seeds the phases from the offsets and records the target's position; each
 * update advances and wraps the phases, then applies the pose built from them. The position stays
 * the one recorded at activation, so the target turns in place.
 */
#include "KyLightSpinMotionEntity.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyFastTrig.h"
#include "KyTransformComponent.h"

#include <cmath>
#include <new>

namespace {
constexpr float kTwoPi = 6.2831855f;

// The fraction in [0, 1).
float spinWrap(float phase) {
    // Floor makes negative rates work too: -0.25 becomes 0.75. A tiny negative phase such as -1e-9
    // rounds up to exactly 1.0, which the next line folds to 0 to keep the range half open.
    float f = phase - std::floor(phase);
    return f >= 1.0f ? 0.0f : f;
}
}  // namespace

const KyTypeRecord KyLightSpinMotionEntity::kTypeRecord{"KyLightSpinMotionEntity", &KyMotionEntity::kTypeRecord};

KyEntity* KyLightSpinMotionEntity::create(const char*) { return new (std::nothrow) KyLightSpinMotionEntity(); }

KyLightSpinMotionEntity::KyLightSpinMotionEntity() : KyMotionEntity(0) {
    auto addFloat = [this](const char* name, float& member) {
        getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>(name, member));
    };
    addFloat("Base Offset", baseOffset);
    addFloat("Base Rate", baseRate);
    addFloat("Lean Offset", leanOffset);
    addFloat("Lean Rate", leanRate);
    getProperties().add(new KyAngleProperty("Min Lean Angle", minLeanAngle));
    getProperties().add(new KyAngleProperty("Max Lean Angle", maxLeanAngle));
}

void KyLightSpinMotionEntity::onActivate() {
    m_spinPhase = baseOffset;
    m_tiltPhase = leanOffset;
    // Without a target the former origin is kept.
    if (KyEntity* e = getTargetEntity()) m_origin = e->getTransform()->getWorldPosition();
}

float KyLightSpinMotionEntity::tiltAt(float phase) const {
    // The cosine eases the swing at both ends: phase 0 gives the minimum, 0.5 the maximum and 0.25
    // the middle, about 45 degrees with the default angles. Phase 1 meets phase 0, so wrapping
    // causes no jump.
    return minLeanAngle + (maxLeanAngle - minLeanAngle) * (0.5f - 0.5f * fastCos(kTwoPi * phase));
}

KyMatrix KyLightSpinMotionEntity::currentTransform() const {
    KyMatrix m;
    m.setEulerAngles(KyVector3(tiltAt(m_tiltPhase), 0.0f, kTwoPi * m_spinPhase));
    m.setTranslation(m_origin);
    return m;
}

void KyLightSpinMotionEntity::onUpdate(float dt) {
    m_spinPhase = spinWrap(m_spinPhase + dt * baseRate);
    m_tiltPhase = spinWrap(m_tiltPhase + dt * leanRate);
    applyToTarget(currentTransform(), KyVector3(), KyVector3());
}
