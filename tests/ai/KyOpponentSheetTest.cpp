// Opponents as the game reads them: the "Opponents" spreadsheet of the asset
// factory, by header wherever the columns stand, gives the AI tuning and the
// opponent's boat data; a name of digits is a name only when the sheet keeps
// it as text.
#include "KyAiTuningVariables.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KySheetContentRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {
const char* const kOpponentSheetText =
    "Skill\t#Notes\tBoat\tName\tBrain\tPersonality\tDisplayName\tNumber\n"
    "2\tspy\tPolice\t007\tDefault\tCalm\tAgent\t12.7\n"
    "3\tplain number\tSample\t7\tDefault\tCalm\tSeven\t3\n"
    "1.9\t\t\tRival\t\t\t\t\n";
}  // namespace

TEST(OpponentSheet, TuningRowsAreFoundByNameAndAnUnknownNameReadsTheHeader) {
    KySheetContentRoot content({{"Opponents", kOpponentSheetText}});
    const struct {
        const char* name;
        const char* brain;
        const char* personality;
        int32_t skill;
    } cases[] = {
        {"007", "Default", "Calm", 2},
        {"Rival", "null", "", 1},                // empty cells keep the defaults; 1.9 truncates
        {"7", "Brain", "Personality", 1},        // the cell 7 is a number, so no row is named "7"
        {"Nobody", "Brain", "Personality", 1},   // the header row: no brain, default tuning
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KyAiTuningVariables tuning;
        tuning.load(c.name);
        EXPECT_EQ(tuning.brainName, c.brain);
        EXPECT_EQ(tuning.personalityName, c.personality);
        EXPECT_EQ(tuning.skill, c.skill);
        EXPECT_FALSE(tuning.hasPersonality) << "no PersonalityDB here";
        EXPECT_FLOAT_EQ(tuning.reactionTime, 0.5f);
    }
}

TEST(OpponentSheet, TheOpponentsBoatDataComesFromItsRow) {
    KySheetContentRoot content({{"Opponents", kOpponentSheetText}});
    KyJsonContainer data;
    KyGameUtil::buildOpponentBoatData("007", 2.0f, data);
    const KyJsonContainer& props = data["Properties"];
    EXPECT_EQ(props["Boat"].asString(), "Police");
    EXPECT_EQ(props["DisplayName"].asString(), "Agent");
    EXPECT_EQ(props["Driver"].getType(), KyJsonContainer::kNull) << "no \"Driver\" column";
    EXPECT_EQ(props["DecalNumber"].asInt(), 12) << "the racing number from \"Number\", whole";
    KyGameUtil::buildOpponentBoatData("Rival", 1.0f, data);
    EXPECT_EQ(data["Properties"]["Boat"].getType(), KyJsonContainer::kNull) << "an empty cell sets nothing";
    EXPECT_EQ(data["Properties"]["DecalNumber"].getType(), KyJsonContainer::kNull) << "no number: the boat's own";
    EXPECT_EQ(data["Properties"]["OpponentName"].asString(), "Rival");
}
