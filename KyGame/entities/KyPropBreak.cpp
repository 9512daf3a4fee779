/*
 * Holds the break rules that props share: switching contact response, judging an explosion's reach
 * and announcing a finished break. It keeps no state; callers pass in the body, script and tuning,
 * and take the blast's result through reference parameters.
 */
#include "KyPropBreak.h"

#include "KyEntity.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyPropEffects.h"
#include "KyPropTuning.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "KyVector3.h"

#include <cmath>

bool KyPropBreak::hasContactResponse(const KyRigidBody& body) {
    return (body.getCollisionFlags() & kNoContactResponse) == 0;
}

void KyPropBreak::setContactResponse(KyRigidBodyComponent& component, bool respond) {
    const int flags = component.getCollisionFlags();
    // The other flag bits survive: 5 becomes 1 when responding, and 1 becomes 5 when not.
    component.setCollisionFlags(respond ? flags & ~kNoContactResponse : flags | kNoContactResponse);
}

bool KyPropBreak::explosionBreaks(const KyParams& params, const KyVector3& position, KyVector3& direction,
                                  float& speed) {
    // Arguments are read by position, so the sender must add centre, distance and data pointer in
    // this order.
    KyParams::KyAccessor a(params);
    const KyVector3 centre = a.getVector3();
    const float distance = a.getFloat();
    const auto* data = static_cast<const KyJsonContainer*>(a.getPointer());
    const KyJsonContainer& type = data ? *data : KyJsonContainer::null;
    // The negated test also rejects a NaN distance, and a distance equal to the limit does not
    // break. The output parameters are untouched on this return.
    if (!(distance < type["BreakableDist"].asFloat())) return false;
    direction = position - centre;
    const float length = direction.length();
    // An offset of (3, 4, 0) has length 5 and gives (0.6, 0.8, 0). A prop exactly at the centre
    // gets a zero direction, which avoids dividing by zero.
    direction = length > 0.0f ? direction * (1.0f / length) : KyVector3();
    speed = type["BreakableSpeed"].asFloat() * KyPropTuning::kMphToMetres;
    if (!std::isfinite(speed)) speed = 0.0f;
    return true;
}

void KyPropBreak::announce(KyScriptComponent& script, KyEntity* breaker, const KyPropTuning& tuning,
                           const std::string& pfxName, const KyMatrix& pfxAt, float scale, const KyVector3& velocity,
                           const std::string& sfxName, const KyVector3& soundAt) {
    KyParams out;
    if (breaker) out.addEntity(breaker);
    const KyEntity* prop = script.getOwner();
    kyLog("prop %s: OnBreak (%s)\n", prop ? prop->getName().c_str() : "?",
          breaker ? breaker->getName().c_str() : "no breaker");
    script.fire("OnBreak", out);
    tuning.sendShake(breaker);
    KyPropEffects::startEffect(pfxName, pfxAt, scale, velocity);
    KyPropEffects::playSound(sfxName, soundAt);
}
