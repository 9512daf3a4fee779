/*
 * Chooses a boat and driver for the career by adding an event's driver requirement and a stat cap
 * test to the base selector. After loading, the profile's choice is taken first and then replaced
 * if it is locked. Nothing is written to the game manager until accept() runs.
 */
#include "KyCareerBoatSelectorEntity.h"

#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyCareerBoatSelectorEntity::kTypeRecord{"KyCareerBoatSelectorEntity",
                                                           &KyBoatSelectorBaseEntity::kTypeRecord};

KyCareerBoatSelectorEntity::KyCareerBoatSelectorEntity() {
    m_script->addInputPlug("AreStatsCapped", KyParamDecl(), [this](const KyParams&) {
        return KyRetVal::fromBool(areStatsCapped());
    }, KyScriptPlug::kReturnBool);
}

void KyCareerBoatSelectorEntity::onPostLoad() {
    KyBoatSelectorBaseEntity::onPostLoad();
    selectProfileStart();
    // The index test comes first because a negative index means there is no boat to name. If all
    // boats are locked, the loop ends without a change and the profile's boat stays shown.
    if (m_boatIndex >= 0 && isBoatLocked(getBoatName())) {
        for (size_t i = 0; i < m_boatNames.size(); ++i) {
            if (isBoatLocked(m_boatNames[i])) continue;
            selectBoat(int32_t(i));
            break;
        }
    }
    // This uses the override below, so a driver the profile owns is also passed over when the
    // event requires another one.
    if (m_driverIndex >= 0 && isDriverLocked(getDriverName())) {
        for (size_t i = 0; i < m_driverNames.size(); ++i) {
            if (isDriverLocked(m_driverNames[i])) continue;
            selectDriver(int32_t(i));
            break;
        }
    }
}

// The base class's lock wins, so a required driver can still be locked. Without a sheet row for
// the current event, or with an empty or non-string "ReqDriver" cell, the event adds no lock.
bool KyCareerBoatSelectorEntity::isDriverLocked(const std::string& driver) const {
    if (KyBoatSelectorBaseEntity::isDriverLocked(driver)) return true;
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return false;
    const KyJsonContainer& sheet = util->getSheet("Events");
    const KyJsonContainer* row =
        KyGameUtil::findSheetRow(sheet, "Event", KyGameConfig::current().eventName.c_str());
    if (!row) return false;
    const KyJsonContainer& cell = KyGameUtil::sheetCell(sheet, *row, "ReqDriver");
    if (cell.getType() != KyJsonContainer::kString || cell.asString().empty()) return false;
    const KyGameManager* game = KyGameManager::instance();
    // The cell may hold a story role, so it is resolved to a driver name before the comparison;
    // without a game manager the raw text is compared.
    const std::string required = game ? game->resolveStoryDriver(cell.asString()) : cell.asString();
    return driver != required;
}

void KyCareerBoatSelectorEntity::accept() {
    KyGameManager* game = KyGameManager::instance();
    if (!game) return;
    if (m_boatIndex >= 0) game->setCurrentBoat(getBoatName());
    if (m_driverIndex >= 0) game->setCurrentDriver(getDriverName());
}

bool KyCareerBoatSelectorEntity::areStatsCapped() const {
    const KyGameManager* game = KyGameManager::instance();
    const KyGameManager::Boat* boat = game && m_boatIndex >= 0 ? game->findBoat(getBoatName()) : nullptr;
    if (!boat) return false;
    const int32_t cap = KyGameConfig::current().statLevelCap;
    // One stat above the cap is enough, and a stat equal to it does not count: with a cap of 5,
    // stats of 4, 5, 5, 3 give false and 4, 6, 5, 3 give true.
    return boat->accel > cap || boat->speed > cap || boat->handling > cap || boat->boost > cap;
}
