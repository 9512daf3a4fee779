/*
 * Folds the result of a finished game into the stored user data and saves it. The public result
 * calls first update the best values and career or online counters, then add the running totals,
 * and save last so that one write covers all the changes. A multi-event result skips the totals.
 * The helpers work directly on the shared statistics node, so the separate record calls change
 * memory only until a save follows.
 */
#include "KyStatsManager.h"

#include "KyAchievementChecks.h"
#include "KyAnalyticsManager.h"
#include "KyGameData.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyStorageManager.h"
#include "KyStuntGroup.h"
#include "KyStuntManager.h"

#include <cmath>

namespace {
using KyGameData::isNumber;

KyJsonContainer* stats() {
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? &storage->getUserData()["Stats"] : nullptr;
}

// One NaN or infinity added to a running total would spoil it for good, so such values are
// filtered out before any sum.
bool usable(float v) { return std::isfinite(v) && v >= 0.0f; }

void addFloat(KyJsonContainer& node, float v) {
    float total = 0.0f;
    node.getValue(total);
    node.putValue(total + v);
}

void addInt(KyJsonContainer& node, int32_t v) {
    int32_t total = 0;
    node.getValue(total);
    // Saturate instead of wrapping: the user data may hold any number.
    const int64_t sum = int64_t(total) + int64_t(v);
    node.putValue(int32_t(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum));
}

int32_t intValue(const KyJsonContainer& node) {
    int32_t v = 0;
    node.getValue(v);
    return v;
}

// A name may appear several times in the list, and its positive counts are summed: 2 and 3 give 5.
int32_t stuntCount(const KyRaceTotals& totals, const std::string& group) {
    int64_t count = 0;
    for (const auto& [name, n] : totals.stunts)
        if (name == group && n > 0) count += n;
    return int32_t(count > INT32_MAX ? INT32_MAX : count);
}

std::string favourite(const char* list, const char* section) {
    const KyJsonContainer constants = KyGameUtil::loadConstants();
    const KyJsonContainer& names = constants["Names"][list];
    KyStorageManager* storage = KyStorageManager::instance();
    // Without storage the null container stands in, each time stays 0, and the first name is
    // returned.
    const KyJsonContainer& times =
        storage ? static_cast<const KyJsonContainer&>(storage->getUserData())["Stats"][section] : KyJsonContainer::null;
    std::string best;
    float bestTime = 0.0f;
    bool first = true;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].getType() != KyJsonContainer::kString) continue;
        const std::string& name = names[i].asString();
        if (first) best = name;
        first = false;
        float t = 0.0f;
        times[name]["TotalTime"].getValue(t);
        // The strict comparison keeps the earlier name on a tie: times of 0, 40 and 40 pick the
        // second name.
        if (t > bestTime) {
            bestTime = t;
            best = name;
        }
    }
    return best;
}
}  // namespace

void KyStatsManager::save() const {
    if (KyStorageManager* storage = KyStorageManager::instance()) storage->save(true);
}

void KyStatsManager::recordRaceResult(const std::string& event, const KyRaceTotals& totals) {
    if (!stats()) return;
    // A cut-off racer gets no place or best time, but the totals below still count the race.
    if (totals.finished && !totals.dnf) {
        recordEventPlace(event, totals.place);
        recordEventTime(event, totals.time);
    }
    addRaceStats(totals);
    save();
}

void KyStatsManager::recordStuntResult(const std::string& event, const KyRaceTotals& totals) {
    if (!stats()) return;
    // Only the finished flag matters here; dnf is not consulted for a stunt event.
    if (totals.finished) {
        recordEventPlace(event, totals.place);
        recordEventScore(event, totals.stuntScore);
    }
    addRaceStats(totals);
    save();
}

void KyStatsManager::recordMultiEventResult(const std::string& multiEvent, const KyRaceTotals& totals,
                                            int32_t rank) {
    // This adds no totals, so a series does not count driving time a second time.
    if (!stats() || !totals.finished || rank <= 0) return;
    recordEventPlace(multiEvent, rank);
    save();
}

void KyStatsManager::addMultiplayerResult(const std::string& event, const KyRaceTotals& totals) {
    (void)event;
    KyJsonContainer* s = stats();
    if (!s) return;
    // A racer who did not finish changes no online counter, the win streak included; only the
    // totals are added.
    if (totals.finished) {
        addInt((*s)["MP_GamesPlayed"], 1);
        if (totals.place == 1) {
            addInt((*s)["MP_Wins"], 1);
            addInt((*s)["MP_CurrentWinStreak"], 1);
            // Read after the increment, so a fifth win in a row compares 5 with the longest streak
            // and raises a stored 4 to 5.
            const int32_t streak = intValue((*s)["MP_CurrentWinStreak"]);
            if (intValue((*s)["MP_LongestWinStreak"]) < streak) (*s)["MP_LongestWinStreak"].putValue(streak);
        } else {
            (*s)["MP_CurrentWinStreak"].putValue(0);
        }
        if (totals.place >= 1 && totals.place <= 3) addInt((*s)["MP_Podiums"], 1);
    }
    addRaceStats(totals);
    save();
}

void KyStatsManager::recordEventPlace(const std::string& event, int32_t place) {
    KyJsonContainer* s = stats();
    if (!s || event.empty()) return;
    KyJsonContainer& entry = (*s)["Events"][event];
    // Checked before anything is written, because storing the place below would make every event
    // look already placed.
    const bool placed = static_cast<const KyJsonContainer&>(entry).hasMember("Place");
    if (!placed) {
        KyJsonContainer params;
        params["Place"].putValue(place);
        KyAnalyticsManager::logAnalyticEvent(event, params);
    }
    int32_t stored = 0;
    // A lower place is better: 2 replaces a stored 3, while 5 leaves it. A missing or non-numeric
    // value is overwritten.
    if (!placed || !entry["Place"].getValue(stored) || !isNumber(entry["Place"]) || place < stored)
        entry["Place"].putValue(place);
    addInt((*s)["CareerGamesPlayed"], 1);
    if (place == 1) addInt((*s)["CareerWins"], 1);
    if (place >= 1 && place <= 3) addInt((*s)["CareerPodiums"], 1);
    // Runs last, when the new place and career counters are already in the user data.
    KyAchievementChecks::checkEventAchievements(event, place);
}

void KyStatsManager::recordEventTime(const std::string& event, float seconds) {
    KyJsonContainer* s = stats();
    // A time of 0 is refused because no later time could beat it.
    if (!s || event.empty() || !usable(seconds) || seconds <= 0.0f) return;
    KyJsonContainer& entry = (*s)["Events"][event]["Time"];
    float stored = 0.0f;
    if (!isNumber(entry) || !entry.getValue(stored) || seconds < stored) entry.putValue(seconds);
}

void KyStatsManager::recordEventScore(const std::string& event, int32_t score) {
    KyJsonContainer* s = stats();
    if (!s || event.empty()) return;
    KyJsonContainer& entry = (*s)["Events"][event]["Score"];
    int32_t stored = 0;
    // The first score is stored whatever its value, even a negative one, since there is no number
    // to compare it with.
    if (!isNumber(entry) || !entry.getValue(stored) || score > stored) entry.putValue(score);
}

void KyStatsManager::addRaceStats(const KyRaceTotals& totals) {
    KyJsonContainer* s = stats();
    if (!s) return;
    if (usable(totals.time)) {
        addFloat((*s)["TotalTime"], totals.time);
        if (!totals.boat.empty()) addFloat((*s)["Boats"][totals.boat]["TotalTime"], totals.time);
        if (!totals.driver.empty()) addFloat((*s)["Drivers"][totals.driver]["TotalTime"], totals.time);
    }
    if (usable(totals.distance)) addFloat((*s)["TotalDistance"], totals.distance);
    if (usable(totals.longestJump)) {
        float longest = 0.0f;
        (*s)["LongestJump"].getValue(longest);
        // Written as a negation so that a stored NaN, which fails every comparison, is replaced by
        // the new jump.
        if (!(longest >= totals.longestJump)) (*s)["LongestJump"].putValue(totals.longestJump);
    }
    if (totals.wipeouts > 0) addInt((*s)["WipeoutCount"], totals.wipeouts);
    const KyStuntManager* stunts = KyStuntManager::instance();
    // With a stunt table, its groups decide what is counted: names outside it are dropped, and a
    // group not performed still gets an entry through adding 0. The early return keeps the racer's
    // own list from being counted as well.
    if (stunts && !stunts->getTable().getGroups().empty()) {
        for (const auto& group : stunts->getTable().getGroups())
            addInt((*s)["Stunts"][group->name]["Count"], stuntCount(totals, group->name));
        return;
    }
    for (const auto& [name, count] : totals.stunts)
        if (!name.empty() && count > 0) addInt((*s)["Stunts"][name]["Count"], count);
}

bool KyStatsManager::getEventPlace(const std::string& event, int32_t& place) const {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return false;
    // Read through a const reference, as this is a query and should not alter the user data.
    const KyJsonContainer& user = storage->getUserData();
    return user["Stats"]["Events"][event]["Place"].getValue(place);
}

std::string KyStatsManager::getFavouriteBoat() const { return favourite("Boats", "Boats"); }

std::string KyStatsManager::getFavouriteDriver() const { return favourite("Drivers", "Drivers"); }
