/*
 * Evaluates achievement conditions from the current profile, the saved statistics and the "Events"
 * sheet. The functions keep no state and do not remember what was unlocked, so a condition that
 * still holds sends its unlock request again on each call. Boat and level checks read the game
 * manager, while the easter egg and event checks go through userStats. The event check counts
 * stored places, so the new result must be saved before it is called.
 */
#include "KyAchievementChecks.h"

#include "KyGameManager.h"
#include "KyGameServicesManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyStorageManager.h"

#include <algorithm>

namespace {
void unlock(int32_t id) {
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->unlockAchievement(id);
}

const KyJsonContainer& userStats() {
    KyStorageManager* storage = KyStorageManager::instance();
    // The cast selects const access to the user data, and a missing storage manager yields the
    // shared null container.
    return storage ? static_cast<const KyJsonContainer&>(storage->getUserData())["Stats"] : KyJsonContainer::null;
}

// A boat whose limits are equal has nothing to upgrade; without this test it could pass as fully
// upgraded.
bool upgradable(const KyGameManager::Boat& b) { return b.maxStatLevel > b.minStatLevel; }

bool fullyUpgraded(const KyGameManager::Boat& b) {
    const int32_t m = b.maxStatLevel;
    return b.accel >= m && b.speed >= m && b.handling >= m && b.boost >= m;
}

int32_t ownedBoatCount(const KyGameManager& game) {
    int32_t n = 0;
    for (const auto& [name, boat] : game.getBoats()) n += boat.isOwned ? 1 : 0;
    return n;
}

// A number above 0, as the experience cells are read.
bool positiveNumber(const KyJsonContainer& cell) {
    // Other types are rejected before any numeric read, so a text or null cell counts as not
    // positive.
    const uint32_t t = cell.getType();
    if (t != KyJsonContainer::kInt && t != KyJsonContainer::kFloat && t != KyJsonContainer::kInt64) return false;
    if (t == KyJsonContainer::kFloat) return cell.asFloat() > 0.0f;
    return t == KyJsonContainer::kInt64 ? cell.asInt64() > 0 : cell.asInt() > 0;
}
}  // namespace

void KyAchievementChecks::checkEasterEggAchievements() {
    const int32_t found = userStats()["EasterEggs"].numMembers();
    if (found > 0) unlock(1);
    // Not exclusive with the test above: 9 found unlocks both 1 and 2.
    if (found > 8) unlock(2);
}

void KyAchievementChecks::checkBoatUpgradeAchievements() {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return;
    for (const auto& [name, boat] : game->getBoats())
        if (upgradable(boat) && !fullyUpgraded(boat)) return;
    unlock(3);
}

void KyAchievementChecks::checkAnyBoatUpgradedAchievement() {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return;
    // Stops at the first match, since one finished boat is enough.
    for (const auto& [name, boat] : game->getBoats())
        if (upgradable(boat) && fullyUpgraded(boat)) return unlock(3);
}

void KyAchievementChecks::checkEventAchievements(const std::string& event, int32_t place) {
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return;
    const KyJsonContainer& rows = util->getSheet("Events");
    // The type achievement depends on this win alone, whatever the other events' places are.
    if (place == 1)
        if (const KyJsonContainer* row = KyGameUtil::findSheetRow(rows, "Event", event.c_str())) {
            static const std::pair<const char*, int32_t> kTypes[] = {
                {"Race", 19}, {"Stunt", 20}, {"Slalom", 21}, {"Elimination", 22}, {"Multi", 23}};
            const KyJsonContainer& type = KyGameUtil::sheetCell(rows, *row, "Type");
            if (type.getType() == KyJsonContainer::kString)
                for (const auto& [name, id] : kTypes)
                    if (type.asString() == name) unlock(id);
        }
    const int eventColumn = KyGameUtil::findSheetColumn(rows, "Event");
    const int expColumn = KyGameUtil::findSheetColumn(rows, "EXP");
    const KyJsonContainer& placed = userStats()["Events"];
    int32_t worst = 0;
    if (eventColumn >= 0 && expColumn >= 0)
        for (int r = 1; r < rows.size(); ++r) {
            // Events without experience are left out, so they cannot hold back 7 or 6.
            if (!positiveNumber(rows[r][expColumn])) continue;
            // Starts worse than any place tested below. A row whose name is not a string keeps 99,
            // which makes worst 99 and blocks both achievements.
            int32_t best = 99;
            const KyJsonContainer& name = rows[r][eventColumn];
            if (name.getType() == KyJsonContainer::kString) placed[name.asString()]["Place"].getValue(best);
            worst = std::max(worst, best);
        }
    // With best places 1, 1 and 2, worst is 2, so a win unlocks 6 but not 7. With all best places
    // 1, a win unlocks both, while coming second in a repeat unlocks just 6. If no event counted,
    // worst stays 0 and neither branch runs.
    if (place == 1 && worst == 1) {
        unlock(7);
        unlock(6);
    } else if ((place == 1 && worst == 2) || (place == 2 && (worst == 1 || worst == 2))) {
        unlock(6);
    }
}

void KyAchievementChecks::checkOwnedBoatsAchievements() {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return;
    // A single boat not owned ends the check with nothing unlocked.
    for (const auto& [name, boat] : game->getBoats())
        if (!boat.isOwned) return;
    unlock(9);
    unlock(10);
}

void KyAchievementChecks::checkOwnedBoatCountAchievements() {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return;
    const int32_t owned = ownedBoatCount(*game);
    // The thresholds add up: 4 owned boats give 9 alone, 9 owned boats give both.
    if (owned > 3) unlock(9);
    if (owned > 8) unlock(10);
}

void KyAchievementChecks::checkMaxLevelAchievements() {
    const KyGameManager* game = KyGameManager::instance();
    // Anything below the profile's maximum level leaves here; at the maximum all four are unlocked
    // together, whatever number that level has.
    if (!game || game->getLevel() < game->getMaxLevel()) return;
    for (int32_t id : {11, 12, 13, 14}) unlock(id);
}

void KyAchievementChecks::checkLevelAchievements() {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return;
    const int32_t level = game->getLevel();
    // Each threshold is tested separately, so a jump over several levels misses none: level 12
    // unlocks 11 and 12.
    if (level >= 5) unlock(11);
    if (level >= 10) unlock(12);
    if (level >= 15) unlock(13);
    if (level >= 20) unlock(14);
}
