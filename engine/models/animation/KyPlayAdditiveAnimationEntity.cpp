/*
 * Exposes the entity's settings as editable properties and turns its two script inputs into
 * outgoing events that carry those settings. The m_active flag ties the inputs together: onStart
 * sets it once the add has been fired, and stop fires the removal only while it is set. Settings
 * are read when an input arrives, so changing the time factor of a running layer sends nothing
 * until the next start.
 */
#include "KyPlayAdditiveAnimationEntity.h"

#include "KyAnimationAsset.h"
#include "KyAssetProperty.h"
#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyPlayAdditiveAnimationEntity::kTypeRecord{"KyPlayAdditiveAnimationEntity", &KyEntity::kTypeRecord};

// Returns null when the allocation fails.
KyEntity* KyPlayAdditiveAnimationEntity::create(const char*) {
    return new (std::nothrow) KyPlayAdditiveAnimationEntity();
}

KyPlayAdditiveAnimationEntity::KyPlayAdditiveAnimationEntity() : KyScriptEntity(200) {
    m_animation = getProperties().add(new KyAssetProperty<KyAnimationAsset>("Animation Asset", animationName));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Blend In Time", blendInTime));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Blend Out Time", blendOutTime));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Time Factor", timeFactor));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Looping", looping));
    addInput("Start", KyRetVal::kNone, KyParamDecl(), &KyPlayAdditiveAnimationEntity::onStart);
    addInput("Stop", KyRetVal::kNone, KyParamDecl(), &KyPlayAdditiveAnimationEntity::onStop);
    // The types declared here must stay in the order in which onStart adds its parameters.
    addOutput("AddAdditiveAnimation", KyRetVal::kNone,
              KyParamDecl(5, KyParams::kUnsigned, KyParams::kAsset, KyParams::kFloat, KyParams::kFloat,
                          KyParams::kBool));
    addOutput("RemoveAdditiveAnimation", KyRetVal::kNone, KyParamDecl(2, KyParams::kUnsigned, KyParams::kFloat));
}

KyRetVal KyPlayAdditiveAnimationEntity::onStart(const KyParams&) {
    KyAnimationAsset* asset = m_animation->getAsset();
    // Without a loaded asset m_active stays false, so a later start can still succeed.
    if (m_active || !asset) return KyRetVal::none();
    KyParams params;
    params.addUnsigned(getLongNameHash());
    params.addAsset(asset);
    params.addFloat(blendInTime);
    params.addFloat(timeFactor);
    params.addBool(looping);
    fire("AddAdditiveAnimation", params);
    m_active = true;
    return KyRetVal::none();
}

KyRetVal KyPlayAdditiveAnimationEntity::onStop(const KyParams&) {
    stop();
    return KyRetVal::none();
}

void KyPlayAdditiveAnimationEntity::stop() {
    if (!m_active) return;
    KyParams params;
    // The same hash as in onStart, which is how the receiver matches the removal to its layer.
    params.addUnsigned(getLongNameHash());
    params.addFloat(blendOutTime);
    fire("RemoveAdditiveAnimation", params);
    m_active = false;
}
