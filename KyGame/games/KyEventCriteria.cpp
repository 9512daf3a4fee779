/*
 * Ranks one player against a list of target values and lays out the result rows. The place
 * functions return the first target the player meets, counted from one, or one past the list when
 * none is met, so lists are expected to run from hardest to easiest. The builders use that place
 * to slot the player's row in among the targets. Targets pass through the shared difficulty
 * factors both when ranking and when shown, so the rows agree with the place.
 */
#include "KyEventCriteria.h"

#include "KyRacer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// Text cells are parsed as numbers; text that is no number, and other types, read as 0.
float number(const KyJsonContainer& value) {
    switch (value.getType()) {
        case KyJsonContainer::kInt: return float(value.asInt());
        case KyJsonContainer::kInt64: return float(value.asInt64());
        case KyJsonContainer::kFloat: return value.asFloat();
        case KyJsonContainer::kString: return std::strtof(value.asCString(), nullptr);
        default: return 0.0f;
    }
}

// A target as a whole score; out-of-range and non-finite values are held
// at the int range's ends (NaN reads 0).
int32_t wholeScore(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

// Criteria that are not an array count as empty, which puts the player in place 1.
int32_t criteriaCount(const KyJsonContainer& criteria) {
    return criteria.getType() == KyJsonContainer::kArray ? criteria.size() : 0;
}

void targetRow(KyJsonContainer& row, int32_t i) {
    row["Name"].putValue("Target" + std::to_string(i + 1));
    row["Boat"].putValue("");
    row["Player"].putValue(false);
    row["HasFinished"].putValue(true);
}

void playerRow(KyJsonContainer& row, const KyRacer& player, int32_t place) {
    row["Name"].putValue(player.getName());
    row["Boat"].putValue(player.getName());
    row["TotalTime"].putValue(float(player.race.raceTime));
    row["Player"].putValue(true);
    // Rows count places from zero, while the place functions count from one.
    row["Place"].putValue(place - 1);
    row["HasFinished"].putValue(player.race.finished && !player.race.dnf);
}
}  // namespace

// One mutable instance for the whole program; a change affects every later ranking and result.
KyEventCriteria::Difficulty& KyEventCriteria::difficulty() {
    static Difficulty d;
    return d;
}

// Rounded to whole seconds: 61 s at a factor of 1.1 is 67.1 and becomes 67.
float KyEventCriteria::scaleSlalomTime(float seconds) { return std::round(seconds * difficulty().slalomTimeFactor); }

int32_t KyEventCriteria::scaleStuntScore(int32_t score) {
    // Rounds to a multiple of ten: 1234 at factor 1 becomes 123 tens, so 1230. The clamp works in
    // tens so that multiplying back by ten cannot overflow.
    const double tens = std::round(double(score) * double(difficulty().stuntScoreFactor) * 0.1);
    return int32_t(std::clamp(tens, double(INT32_MIN / 10), double(INT32_MAX / 10))) * 10;
}

int32_t KyEventCriteria::computeSlalomPlace(const KyJsonContainer& criteria, int32_t gatesMissed, double time) {
    const int32_t n = criteriaCount(criteria);
    // Whole hundredths, compared as doubles so that no target is too large.
    const double own = std::trunc(time * 100.0);
    for (int32_t i = 0; i < n; ++i) {
        const double target = std::trunc(double(scaleSlalomTime(number(criteria[i]))) * 100.0);
        // Each further place allows one more missed gate. With modifier 0, factor 1 and targets of
        // 60 and 70 s, a 58 s run with one miss fails the first target on gates and takes place 2.
        if (i + difficulty().slalomGatesMissedModifier >= gatesMissed && target >= own) return i + 1;
    }
    return n + 1;
}

int32_t KyEventCriteria::computeStuntPlace(const KyJsonContainer& criteria, int32_t score) {
    const int32_t n = criteriaCount(criteria);
    for (int32_t i = 0; i < n; ++i)
        if (score >= scaleStuntScore(wholeScore(number(criteria[i])))) return i + 1;
    return n + 1;
}

void KyEventCriteria::buildSlalomResults(const KyJsonContainer& criteria, const KyRacer* player,
                                         KyJsonContainer& results) {
    results.clear();
    // Makes the result an array even when no row follows.
    results.makeArray();
    const int32_t n = criteriaCount(criteria);
    const int32_t place = player ? computeSlalomPlace(criteria, player->race.gatesMissed, player->race.raceTime) : n + 1;
    // Runs one step past the last target so that a player who met none still gets a row at the
    // end.
    for (int32_t i = 0; i <= n; ++i) {
        if (player && i == place - 1) {
            KyJsonContainer& row = results.append();
            playerRow(row, *player, place);
            row["GatesMissed"].putValue(player->race.gatesMissed);
        }
        if (i == n) break;
        KyJsonContainer& row = results.append();
        targetRow(row, i);
        row["GatesMissed"].putValue(i + difficulty().slalomGatesMissedModifier);
        row["TotalTime"].putValue(scaleSlalomTime(number(criteria[i])));
        // Targets behind the player move down by one. With three targets and the player in place
        // 2, the places are 0, player 1, then 2 and 3. Without a player, place is n + 1 and
        // nothing shifts.
        row["Place"].putValue(i < place - 1 ? i : i + 1);
    }
}

void KyEventCriteria::buildStuntResults(const KyJsonContainer& criteria, const KyRacer* player,
                                        KyJsonContainer& results) {
    results.clear();
    results.makeArray();
    const int32_t n = criteriaCount(criteria);
    // The same scaled targets decide the place and fill the rows below, so a player listed above a
    // target has reached the score shown there.
    const int32_t place = player ? computeStuntPlace(criteria, player->race.stuntScore) : n + 1;
    for (int32_t i = 0; i <= n; ++i) {
        if (player && i == place - 1) {
            KyJsonContainer& row = results.append();
            playerRow(row, *player, place);
            row["Score"].putValue(player->race.stuntScore);
        }
        if (i == n) break;
        KyJsonContainer& row = results.append();
        targetRow(row, i);
        row["Score"].putValue(scaleStuntScore(wholeScore(number(criteria[i]))));
        row["Place"].putValue(i < place - 1 ? i : i + 1);
    }
}
