// The sample tutorial started from the command line with scripted keys: the
// boats wait at each lesson, a boost pressed before the lesson is not taken,
// the boost key passes the boost lesson and the tutorial logic boosts the
// player's boat, the stunt key passes the stunt lesson and the boat does the
// lesson's stunt, and then the game finishes.
#include "KyGameEntitiesRegistration.h"
#include "KyProgramRun.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {
size_t after(const std::string& text, const std::string& what, size_t from) {
    return from == std::string::npos ? std::string::npos : text.find(what, from);
}

bool finishNodeBuilt() {
    KyTypeRegistry registry;
    registerGameEntitiesTypes(registry);
    for (const KyTypeRegistry::EntityType& t : registry.getEntityTypes())
        if (t.name == "KyFinishGameEntity") return true;
    return false;
}
}  // namespace

TEST(TutorialRun, LessonsWaitForTheKeysThenTheLogicMakesTheBoatDoThem) {
    // Passes of 1/15 s from the tutorial's start: an early boost at 8, the
    // boost lesson from 15 (answered at 25), the stunt lesson from about 48
    // (answered at 60).
    const RunResult r = runOstrel("--Event=Tutorial1 --Races=1 --Autopilot=Input --fixed-step=0.0666667 "
                                  "--draw-every=1000 --frames 400 --WindowSize=320x180 "
                                  "\"--KeyScript=8:Space,25:Space,60:Left Shift\" --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    size_t at = o.find("action: Games/Sample_Tutorial KyTutorialGame");
    ASSERT_NE(at, std::string::npos) << o;
    // The early press is heard but passes no lesson.
    const size_t early = after(o, "tutorial: DidBoost\n", at);
    const size_t firstWait = after(o, "tutorial: the boats wait\n", at);
    ASSERT_NE(firstWait, std::string::npos) << o;
    EXPECT_LT(early, firstWait) << o;
    EXPECT_EQ(o.find("tutorial: the boat boosts", at), o.find("tutorial: the boat boosts", firstWait)) << o;
    at = firstWait;
    for (const char* step : {"tutorial: DidBoost\n", "tutorial: the boats go on\n", "tutorial: the boat boosts\n",
                             "KyHumanDriver: the tutorial's boost\n", "tutorial: the boats wait\n",
                             "tutorial: DidStunt1\n", "tutorial: the boats go on\n",
                             "tutorial: the boat does the stunt Spin\n"}) {
        at = after(o, step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << o;
    }
    EXPECT_EQ(after(o, "tutorial: the boats wait\n", at), std::string::npos) << "two lessons only\n" << o;
    if (!finishNodeBuilt()) GTEST_SKIP() << "no finish-game node in this build: the tutorial cannot end itself";
    at = after(o, "KyTutorialGame: FinishGame\n", at);
    EXPECT_NE(after(o, "game mode: FrontEnd\n", at), std::string::npos) << "the tutorial finishes\n" << o;
}

// Headless with no keys, as scripts/play runs it, the line pilot in the
// player's seat answers each lesson while it waits, and the tutorial ends
// back on the front end. The tutorial has no lap count: the pilot crosses
// the lap line between the lessons and goes on round, and no line finishes
// its boat.
TEST(TutorialRun, TheLinePilotAloneTakesBothLessonsAndTheTutorialEnds) {
    if (!finishNodeBuilt()) GTEST_SKIP() << "no finish-game node in this build: the tutorial cannot end itself";
    const RunResult r = runOstrel("--Event=Tutorial1 --Races=1 --Autopilot=Input --fixed-step=0.0666667 "
                                  "--draw-every=1000 --frames 3000 --WindowSize=320x180 --GraphicsLevel=Low --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    const size_t start = o.find("action: Games/Sample_Tutorial KyTutorialGame");
    size_t at = start;
    for (const char* step : {"tutorial: the boats wait\n", "tutorial: the boat boosts\n", "tutorial: the boats wait\n",
                             "tutorial: the boat does the stunt Spin\n", "KyTutorialGame: FinishGame\n",
                             "action: Sample_Tutorial Exit\n", "game mode: FrontEnd\n"}) {
        at = after(o, step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << o;
    }
    EXPECT_NE(after(o, "race run: PlacedBoat01 checkpoint 1, lap 1\n", start), std::string::npos) << o;
    EXPECT_EQ(after(o, ", finished\n", start), std::string::npos) << "no line finishes a boat\n" << o;
}
