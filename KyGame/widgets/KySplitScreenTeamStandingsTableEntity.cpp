/*
 * Adds up the points of the two teams and publishes the sums as font macros just before the base
 * class draws the table.
 */
#include "KySplitScreenTeamStandingsTableEntity.h"

#include "KyFontMacros.h"
#include "KyGameConfig.h"
#include "KyJsonContainer.h"

#include <string>

const KyTypeRecord KySplitScreenTeamStandingsTableEntity::kTypeRecord{"KySplitScreenTeamStandingsTableEntity",
                                                                      &KyGameTableEntity::kTypeRecord};

void KySplitScreenTeamStandingsTableEntity::updateTeamTotals() {
    // Outside a team race the macros are left as they were, not cleared.
    if (!KyGameConfig::current().teamRace) return;
    const KyJsonContainer& table = getTable();
    int64_t totals[2] = {0, 0};
    const int32_t rows = getRowCount();
    for (int32_t i = 0; i < rows; ++i) {
        int team = -1, points = 0;
        // Rows of teams 0, 1, 0 and 2 with 10, 8, 6 and 5 points give totals of 16 and 8. Stored
        // order will do here, as a sum does not depend on rank.
        if (!table[i]["Team"].getValue(team) || team < 0 || team > 1) continue;
        table[i]["Points"].getValue(points);
        totals[team] += points;
    }
    KyFontMacros* macros = KyFontMacros::instance();
    if (!macros) return;
    macros->setMacro("TEAM_1_POINTS", std::to_string(totals[0]).c_str());
    macros->setMacro("TEAM_2_POINTS", std::to_string(totals[1]).c_str());
}

void KySplitScreenTeamStandingsTableEntity::onUIDraw(float alpha) {
    updateTeamTotals();
    KyGameTableEntity::onUIDraw(alpha);
}
