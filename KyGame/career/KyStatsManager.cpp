/*
 * Folds a racer's numbers into the "Stats" node of the user data by reading a total, adding to it
 * and writing it back. The two record methods for single events store the place first and then
 * pass through addRaceStats, so a racer who did not finish still adds time, distance and stunts. A
 * stored place is the latest one, not the best. Championships share the "Events" node with single
 * events, so equal names share one place.
 */
#include "KyStatsManager.h"

#include "KyJsonContainer.h"
#include "KyStorageManager.h"

#include <cmath>

namespace {
KyJsonContainer* stats() {
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? &storage->getUserData()["Stats"] : nullptr;
}

// A NaN or infinity added once would stay in a running total for good, and a negative value would
// lower it.
bool usable(float v) { return std::isfinite(v) && v >= 0.0f; }

// The total starts at 0 because getValue leaves its argument as it was when the value is absent.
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
    // With 2147483640 stored, adding 10 makes 2147483650 in 64 bits and stores 2147483647.
    node.putValue(int32_t(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum));
}
}  // namespace

void KyStatsManager::recordRaceResult(const std::string& event, const KyRaceTotals& totals) {
    KyJsonContainer* s = stats();
    if (!s) return;
    // Without a finish the place from an earlier run stays as it was.
    if (!event.empty() && totals.finished && !totals.dnf)
        (*s)["Events"][event]["Place"].putValue(totals.place);
    addRaceStats(totals);
}

void KyStatsManager::recordStuntResult(const std::string& event, const KyRaceTotals& totals) {
    KyJsonContainer* s = stats();
    if (!s) return;
    if (!event.empty() && totals.finished) {
        KyJsonContainer& entry = (*s)["Events"][event];
        entry["Place"].putValue(totals.place);
        entry["Score"].putValue(totals.stuntScore);
    }
    addRaceStats(totals);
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
        // With 12 stored, a jump of 9 or 12 writes nothing and one of 15 replaces it. The negated
        // test also replaces a stored NaN, for which a plain "less than" would be false.
        if (!(longest >= totals.longestJump)) (*s)["LongestJump"].putValue(totals.longestJump);
    }
    if (totals.wipeouts > 0) addInt((*s)["WipeoutCount"], totals.wipeouts);
    for (const auto& [name, count] : totals.stunts)
        if (!name.empty() && count > 0) addInt((*s)["Stunts"][name]["Count"], count);
}

void KyStatsManager::recordMultiEventResult(const std::string& championship, int32_t rank) {
    KyJsonContainer* s = stats();
    if (!s || championship.empty() || rank < 1) return;
    (*s)["Events"][championship]["Place"].putValue(rank);
}

bool KyStatsManager::getEventPlace(const std::string& event, int32_t& place) const {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return false;
    const KyJsonContainer& user = storage->getUserData();
    return user["Stats"]["Events"][event]["Place"].getValue(place);
}
