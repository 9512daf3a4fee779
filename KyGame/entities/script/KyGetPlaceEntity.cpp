/*
 * A script node that reports a boat's race place, either as a number or by firing a named output.
 * Both inputs go through getPlace(), which looks the boat up again at each call from the viewport
 * stored at post-load.
 */
#include "KyGetPlaceEntity.h"

#include "KyBoatEntity.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"
#include "KyStaticIntEnumProperty.h"

const KyTypeRecord KyGetPlaceEntity::kTypeRecord{"KyGetPlaceEntity", &KyEntity::kTypeRecord};

static const KyStaticIntEnumProperty::Entry kPlaceTypes[] = {
    {"Current Game", KyGetPlaceEntity::kCurrentGame}, {"Previous Best", KyGetPlaceEntity::kPreviousBest}, {nullptr, 0}};
// Indexed by the clamped place, so the order matters: 0 is "DNF" and 4 is "Lost".
static const char* const kPlaceOutputs[] = {"DNF", "1st", "2nd", "3rd", "Lost"};

KyGetPlaceEntity::KyGetPlaceEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    getProperties().add(new KyStaticIntEnumProperty("Type", m_type, kPlaceTypes));
    m_script->addInputPlug("GetPlace", KyParamDecl(), this, &KyGetPlaceEntity::onGetPlace, KyScriptPlug::kReturnInt);
    m_script->addInputPlug("In", KyParamDecl(), this, &KyGetPlaceEntity::onIn);
    for (const char* name : kPlaceOutputs) m_script->addOutputPlug(name, KyParamDecl());
    m_script->addOutputPlug("Podium", KyParamDecl());
}

void KyGetPlaceEntity::onPostLoad() { m_viewport = KyScriptNodeContext::viewportOf(this); }

int32_t KyGetPlaceEntity::getPlace() const {
    const KyBoatEntity* boat = KyScriptNodeContext::viewportBoat(m_viewport);
    // Tested before the type is looked at, so a boat that did not finish this race gives 0 for
    // "Previous Best" too.
    if (!boat || boat->race.dnf) return 0;
    return m_type == kPreviousBest ? boat->race.previousPlace : boat->race.place;
}

KyRetVal KyGetPlaceEntity::onGetPlace(const KyParams&) { return KyRetVal::fromInt(getPlace()); }

KyRetVal KyGetPlaceEntity::onIn(const KyParams& params) {
    const int32_t p = getPlace();
    // Keeps the index inside the five names: place 7 becomes 4 and fires "Lost", while -1 becomes
    // 0 and fires "DNF".
    const int32_t index = p < 0 ? 0 : p > 4 ? 4 : p;
    m_script->fire(kPlaceOutputs[index], params);
    // Uses the clamped index, so place 2 fires "2nd" and then "Podium", and place 4 fires "Lost"
    // alone.
    if (index >= 1 && index <= 3) m_script->fire("Podium", params);
    return KyRetVal::none();
}
