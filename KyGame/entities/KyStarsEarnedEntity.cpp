/*
 * Turns a place into a star count and offers it to scripts as a return value or by firing the
 * output named after it. Both ways go through getCount(), which reads the place from the running
 * game or the saved statistics. The count is not cached, so each call reflects the state at that
 * moment.
 */
#include "KyStarsEarnedEntity.h"

#include "KyBoatEntity.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyNodeBoatLookup.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStatsManager.h"

#include <string>

namespace {
const KyStaticIntEnumProperty::Entry kStarsEarnedTypes[] = {
    {"Current Game", KyStarsEarnedEntity::kCurrentGame}, {"Previous Best", KyStarsEarnedEntity::kPreviousBest},
    {nullptr, 0}};
}

const KyTypeRecord KyStarsEarnedEntity::kTypeRecord{"KyStarsEarnedEntity", &KyEntity::kTypeRecord};

KyStarsEarnedEntity::KyStarsEarnedEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    getProperties().add(new KyStaticIntEnumProperty("Type", m_type, kStarsEarnedTypes));
    m_script->addInputPlug(
        "GetCount", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromInt(getCount()); },
        KyScriptPlug::kReturnInt);
    m_script->addInputPlug("In", KyParamDecl(), [this](const KyParams&) {
        // getCount() gives 0 to 3, so the text matches one of the four outputs declared below.
        m_script->fire(std::to_string(getCount()).c_str());
        return KyRetVal::none();
    });
    for (const char* name : {"0", "1", "2", "3"}) m_script->addOutputPlug(name, KyParamDecl());
}

int32_t KyStarsEarnedEntity::getCount() const {
    const KyBoatEntity* boat = KyNodeBoatLookup::playerBoat();
    // Tested before the type, so "Previous Best" needs a player's boat too.
    if (!boat) return 0;
    int32_t place = 0;
    if (m_type == kCurrentGame) {
        place = boat->race.place;
        if (const KyGameUtil* util = KyGameUtil::instance(); util && util->isMultiEventActive())
            place = util->getMultiEventPlayerRank(util->getCurrentMultiEventName());
    } else if (m_type == kPreviousBest) {
        if (const KyStatsManager* stats = KyStatsManager::instance())
            stats->getEventPlace(KyGameConfig::current().eventName, place);
    }
    // Place 1 gives 4 - 1 = 3 and place 3 gives 1; the starting value 0 and places from 4 on give
    // 0.
    return place >= 1 && place <= 3 ? 4 - place : 0;
}
