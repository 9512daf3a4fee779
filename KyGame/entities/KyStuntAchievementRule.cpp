/*
 * Reads an event's params in order and tests them one by one; the result is written only after the
 * last test, so a rejected event leaves the caller's struct untouched.
 */
#include "KyStuntAchievementRule.h"

#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyParams.h"
#include "KyStunt.h"

bool KyStuntAchievementRule::read(const KyParams& params, Finish& out) {
    KyParams::KyAccessor in(params);
    if (!in.verifyNextType(KyParams::kEntity)) return false;
    const KyEntity* entity = in.getEntity();
    if (!in.verifyNextType(KyParams::kBool) || !in.getBool()) return false;
    // Compares the exact type record, which also makes the static_cast below valid.
    if (!entity || entity->getTypeRecord() != &KyBoatEntity::kTypeRecord) return false;
    const KyBoatEntity* boat = static_cast<const KyBoatEntity*>(entity);
    const KyBoatDriver* driver = boat->getDriver();
    if (!driver || !driver->isHuman() || !driver->isLocal()) return false;
    const KyStunt* stunt = driver->getCurrentStunt();
    if (!stunt || !stunt->group) return false;
    out.boat = boat;
    out.stunt = stunt;
    out.contact = driver->hasStuntContact();
    return true;
}
