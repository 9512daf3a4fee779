#pragma once
// The split-screen standings with a "Team" column and, while the race is a
// team race, the text macros "TEAM_1_POINTS" and "TEAM_2_POINTS": the sums
// of "Points" over the rows of teams 0 and 1 (other team numbers count for
// neither), set before each draw. Main thread only.
#include "KySplitScreenStandingsTableEntity.h"

class KySplitScreenTeamStandingsTableEntity : public KySplitScreenStandingsTableEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KySplitScreenTeamStandingsTableEntity() : KySplitScreenStandingsTableEntity(true) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onUIDraw(float alpha) override;
    // Sets the two team macros from the table (team race only).
    void updateTeamTotals();
};
