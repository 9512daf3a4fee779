// Career events started from the command line in one save folder: a locked
// event is refused, a win opens the next one, a boss win unlocks its boat,
// and a championship plays its events in order across runs.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::string careerArgs(const std::string& event) {
    return "--Event=" + event +
           " --Races=1 --Autopilot=Input --fixed-step=0.0666667 --draw-every=1000 --frames 3000 "
           "--WindowSize=320x180 --RootPath=" +
           std::string(KY_BINARY_DIR) + "/content";
}
}  // namespace

TEST(CareerEventRun, EventsOpenByPlaceAndAChampionshipGoesOnAcrossRuns) {
    char saves[] = "/tmp/ky_career_event_XXXXXX";
    ASSERT_NE(mkdtemp(saves), nullptr);
    const std::string env = std::string("XDG_DATA_HOME=") + saves;

    RunResult r = runOstrel(careerArgs("E2"), env);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("FrontEnd: the event E2 is locked\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("game mode: Action"), std::string::npos) << "a refused event is not raced";

    r = runOstrel(careerArgs("E1"), env);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The event's own opponents race the player's boat.
    EXPECT_NE(r.output.find("KyRaceGame, 4 racers"), std::string::npos) << r.output;
    ASSERT_NE(r.output.find("results: 1. PlacedBoat01"), std::string::npos) << r.output;
    r = runOstrel(careerArgs("E2"), env);
    EXPECT_EQ(r.output.find("is locked"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("race run: the race is over"), std::string::npos) << r.output;

    // The boss pays its winner with the second boat.
    r = runOstrel(careerArgs("E4"), env);
    ASSERT_NE(r.output.find("results: 1. PlacedBoat01"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("toast: KyBoatToast is in"), std::string::npos) << r.output;

    for (const char* progress : {"\"1\"", "\"2\""}) {
        r = runOstrel(careerArgs("Champ1") + " --trace-storage", env);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("SELECTED_EVENT_MULTI_EVENT_PROGRESS = ") + progress), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("race run: the race is over"), std::string::npos) << r.output;
    }
    // The second run started from the saved standings of the first event:
    // the winner's 10 points at the top, then 8, 6 and 5 in finishing order.
    EXPECT_NE(r.output.find("\"Progress\":1,\"Table\":[{\"BasePoints\":0,\"Player\":true,\"Points\":10,\"Rank\":1}"),
              std::string::npos)
        << r.output;
    std::error_code ignored;
    std::filesystem::remove_all(saves, ignored);
}
