/*
 * Binds the playback settings to named properties and forwards them, with the loaded asset, as one
 * output event per accepted trigger. The only state that changes between triggers is the fired
 * flag, which onTrigger sets for a one shot and onReset clears to arm it again.
 */
#include "KyPlayAnimationEntity.h"

#include "KyAnimationAsset.h"
#include "KyAssetProperty.h"
#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyPlayAnimationEntity::kTypeRecord{"KyPlayAnimationEntity", &KyEntity::kTypeRecord};

// Returns null when the allocation fails.
KyEntity* KyPlayAnimationEntity::create(const char*) { return new (std::nothrow) KyPlayAnimationEntity(); }

KyPlayAnimationEntity::KyPlayAnimationEntity() : KyScriptEntity(150) {
    m_animation = getProperties().add(new KyAssetProperty<KyAnimationAsset>("Animation Asset", animationName));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Start Time", startTime));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Blend Time", blendTime));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Time Factor", timeFactor));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Looping", looping));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("One Shot", oneShot));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyPlayAnimationEntity::onTrigger);
    // These types must match the order of the add calls in onTrigger.
    addOutput("PlayAnimation", KyRetVal::kNone,
              KyParamDecl(5, KyParams::kAsset, KyParams::kFloat, KyParams::kFloat, KyParams::kFloat, KyParams::kBool));
}

KyAnimationAsset* KyPlayAnimationEntity::getAnimationAsset() const { return m_animation->getAsset(); }

KyRetVal KyPlayAnimationEntity::onTrigger(const KyParams&) {
    if (fired) return KyRetVal::none();
    // Set only for a one shot, so an entity that repeats never blocks itself. It comes before the
    // asset test, so a trigger without an asset counts too.
    if (oneShot) fired = true;
    KyAnimationAsset* asset = m_animation->getAsset();
    if (!asset) return KyRetVal::none();
    KyParams params;
    params.addAsset(asset);
    params.addFloat(startTime);
    params.addFloat(blendTime);
    params.addFloat(timeFactor);
    params.addBool(looping);
    fire("PlayAnimation", params);
    return KyRetVal::none();
}
