/*
 * Branches a script on the place in the race data of the local player's boat, read at the moment
 * of the trigger, and passes the trigger's params on.
 */
#include "KyPlayerResultEntity.h"

#include "KyBoatEntity.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"

const KyTypeRecord KyPlayerResultEntity::kTypeRecord{"KyPlayerResultEntity", &KyEntity::kTypeRecord};

KyPlayerResultEntity::KyPlayerResultEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyPlayerResultEntity::onTrigger);
    for (const char* name : {"1", "2", "3", "4+"}) m_script->addOutputPlug(name, KyParamDecl());
}

KyRetVal KyPlayerResultEntity::onTrigger(const KyParams& params) {
    const KyBoatEntity* boat = KyScriptNodeContext::playerBoat();
    if (!boat) return KyRetVal::none();
    static const char* const kNames[] = {"1", "2", "3"};
    const int32_t place = boat->race.place;
    // Place 2 reads kNames[1], which is "2"; a value outside 1 to 3 never indexes the table and
    // fires "4+".
    m_script->fire(place >= 1 && place <= 3 ? kNames[place - 1] : "4+", params);
    return KyRetVal::none();
}
