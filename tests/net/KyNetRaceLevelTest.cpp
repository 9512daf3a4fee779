// The online mode's lobby and level loading on a small content root: the
// first waiting room's screen with the lobby rows, a course found only as a
// project of its track's workspace, loaded into the online race game; a
// course that is nowhere ends the match with the error box instead of racing
// on nothing.
#include <gtest/gtest.h>

#include "../support/KyFrameManagers.h"
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyEventMap.h"
#include "KyFadeManager.h"
#include "KyFastContainerData.h"
#include "KyGameConfig.h"
#include "KyGameContentRoot.h"
#include "KyGameUtil.h"
#include "KyNetModeRelay.h"
#include "KyNetStandInRacer.h"
#include "KyNetRaceGame.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyProjectManager.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"
#include "KyUIScreenEntity.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for the tests below. SetUp writes the content files and brings up the managers that read
// them, start() then puts the track sheet and the two players in place, and until() steps the
// relay until the mode reaches a named state. Nothing runs before start(), and until() needs the
// mode pointer that start() sets.
struct LevelRun : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(content.root.empty());
        // The course project is named only by the workspace written next. Projects.json lists just
        // the lobby screen, so looking the course up as a project by itself cannot succeed and the
        // load has to go through the workspace of track "Bay".
        content.write("Projects/Games/Bay_Race.kyprj",
                      R"({"RootEntity": {"type": "KyContainerEntity", "name": "Bay"}})");
        content.write("Projects/Games/Bay.kywsp", R"({"KyWorkspace": ["Projects/Games/Bay_Race.kyprj"]})");
        content.write("Data/AssetLists/Workspaces.json", R"({"Games/Bay": {"File": "Projects/Games/Bay.kywsp"}})");
        content.write("Projects/Lobby.kyprj", R"({"RootEntity": {"type": "KyUIScreenEntity"}})");
        content.write("Data/AssetLists/Projects.json",
                      R"({"Screens/NetGame_WaitingRoomFirst": {"File": "Projects/Lobby.kyprj"}})");
        content.write("Data/AssetLists/Assets.json", R"({"KyDBAsset": "Data/AssetLists/DBs.json",
            "KyProjectAsset": "Data/AssetLists/Projects.json", "KyWorkspaceAsset": "Data/AssetLists/Workspaces.json"})");
        // The content files are written before the file component and the asset factory are
        // initialised, so the asset lists exist whenever they come to be read.
        file.create();
        ASSERT_TRUE(file->init(content.root, ""));
        factory.create();
        ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Full"));
        entities.create()->init();
        // These two types are the ones the project files above name as their root entities. Each
        // needs its database line as well as its registration; a new root type in those files
        // needs both here too.
        KyJsonContainer lines;
        lines.makeArray();
        lines[0].putValue("KyContainerEntity");
        lines[1].putValue("KyUIScreenEntity");
        const KyFastContainerData baked(lines);
        entities->addDatabaseLines(baked.getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<KyUIScreenEntity>();
        repository.create()->init();
        projects.create();
        storage.create();
        fade.create()->init();
        util.create()->init();
        util->setDatabase("ConstantDB", parse(R"({"Game": {"NetGameTrackVoteChoices": 3}})"));
        // The current config is shared by the whole process, and a loaded course stays in its
        // projectAsset. It is reset here and in TearDown so that no test sees the course of
        // another.
        KyGameConfig::current() = KyGameConfig();
        // Builds each racer from the boat data the mode writes. "DriverType" "Remote" gives a
        // remote racer, and any other word, such as "Human", a local one.
        KyBaseGame::setRacerFactory([](const std::string& name, const KyJsonContainer& data) {
            const KyJsonContainer& p = data["Properties"];
            return std::unique_ptr<KyRacer>(std::make_unique<KyNetStandInRacer>(
                name, p["NetGameId"].asString(), p["DriverType"].asString() == "Remote"));
        });
        progress.registerHandler("OnProgressUpdate", [this](const KyParams& p) {
            updates.push_back(KyParams::KyAccessor(p).getFloat());
        });
    }
    void TearDown() override {
        // The racer factory is static and would otherwise stay set for tests that run after this
        // fixture.
        KyBaseGame::setRacerFactory(nullptr);
        KyGameConfig::current() = KyGameConfig();
    }
    // Two players, "1" run by the mode and "2" played by the relay, on a
    // "Tracks" sheet whose only net track is `track`.
    void start(const char* track) {
        // For "Bay" the sheet is a header row and the row "Bay", 2, 1, so two laps and marked for
        // net games. It has to be set before addPlayers, which enters the mode at once.
        util->setSheet("Tracks", parse((std::string(R"([["Track", "Laps", "Net Game"], [")") + track +
                                        R"(", 2, 1]])").c_str()));
        relay = std::make_unique<KyNetModeRelay>();
        relay->addPlayers(2, 0.0, 1);
        mode = relay->players[0]->mode.get();
    }
    // The predicate runs before each step and once more at the end, so the fade moves one frame
    // per check. The relay's step does not advance it, and a state that waits for a fade would
    // never end without this.
    bool until(const char* state, double seconds = 30.0) {
        return relay->runUntil(
            [&] {
                fade->advance(1.0f / 60.0f);
                return std::string(mode->getStateName()) == state;
            },
            seconds);
    }

    KyFrameManagers frames;
    KyGameContentRoot content{"kynetlevel", {}, {}};
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyEntityRepository> repository;
    KyScopedComponent<KyProjectManager> projects;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyFadeManager> fade;
    KyScopedComponent<KyGameUtil> util;
    KyEventMap progress;
    std::vector<float> updates;
    // Declared after the components so that it is destroyed before them: its destructor still
    // calls exit() on the mode. The mode pointer below is borrowed from it.
    std::unique_ptr<KyNetModeRelay> relay;
    KyNetGameMode* mode = nullptr;
};

}  // namespace

TEST_F(LevelRun, ACourseFoundOnlyInItsTracksWorkspaceLoadsIntoTheOnlineRace) {
    start("Bay");
    // The waiting room shows its screen and the players' rows.
    ASSERT_TRUE(until("Synchronize"));
    ASSERT_NE(mode->getLobbyScreen(), nullptr);
    // Row 0 is the player this machine runs, hence the highlight. Row 1 is the relay's peer, whose
    // addPeer fills in just an id and an actor number, so its platform stays empty.
    const KyJsonContainer& rows = storage->getGameData()["NetGameLobbyTable"];
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0]["Highlight"].asBool());
    EXPECT_EQ(rows[0]["NetGameId"].asString(), "1");
    EXPECT_EQ(rows[0]["Platform"].asString(), "Steam");
    EXPECT_EQ(rows[0]["Color1"]["A"].asInt(), 255);
    EXPECT_EQ(rows[1]["NetGameId"].asString(), "2");
    EXPECT_FALSE(rows[1]["Highlight"].asBool());
    EXPECT_EQ(rows[1]["GameState"].asInt(), 0);
    EXPECT_EQ(rows[1]["Platform"].asString(), "");
    ASSERT_TRUE(until("LoadLevel"));
    EXPECT_EQ(mode->getLobbyScreen(), nullptr);
    EXPECT_EQ(KyGameConfig::current().projectAsset, "Games/Bay_Race");
    // Nothing to queue: the first tick reports full progress and ends the
    // loading, and the level is built.
    EXPECT_EQ(updates, std::vector<float>{1.0f});
    // One frame of time is enough for exactly one step: the level must be built in the tick right
    // after the loading ended.
    ASSERT_TRUE(until("Begin", 1.0 / 60.0));
    EXPECT_EQ(updates, std::vector<float>{1.0f});
    ASSERT_NE(mode->getLevel(), nullptr);
    // The project file calls its root "Bay", but the built level's root carries the course's name.
    EXPECT_EQ(mode->getLevel()->getRootEntity()->getName(), "Bay_Race");
    auto* game = dynamic_cast<KyNetRaceGame*>(mode->getRaceGame());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getRacerCount(), 2);
    // The expected order is asked of gridOrder itself, so this checks that the racers stand in the
    // grid's order without fixing which order that is.
    std::vector<std::string> ids;
    for (int32_t i = 0; i < 2; ++i) ids.push_back(game->getRacer(i).getNetGameId());
    EXPECT_EQ(ids, KyNetGameMode::gridOrder({"1", "2"}, 0));
    EXPECT_EQ(game->getConfig().lapCount, 2);
    // The event written for the race: the remote player's boat by its word.
    const KyJsonContainer& boats = storage->getGameData()["GameData"]["Boats"];
    ASSERT_EQ(boats.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const KyJsonContainer& p = boats[i]["Properties"];
        EXPECT_EQ(p["DriverType"].asString(), p["NetGameId"].asString() == "2" ? "Remote" : "Human") << i;
    }
    EXPECT_TRUE(relay->players[0]->net->errors.empty());
}

// "Gone" is on the track sheet but in neither asset list, so both ways to find a course fail.
TEST_F(LevelRun, ACourseFoundNowhereEndsTheMatchWithTheErrorBox) {
    start("Gone");
    ASSERT_TRUE(until("Exit"));
    EXPECT_EQ(relay->players[0]->net->errors, std::vector<std::string>{"NetGame_Error_Unknown"});
    EXPECT_EQ(mode->getRaceGame(), nullptr);
    EXPECT_EQ(mode->getLevel(), nullptr);
    // The relay's step drops what the mode's tick returns, so the mode is ticked directly to see
    // which mode it asks for next.
    EXPECT_EQ(mode->tick(1.0f / 60.0f), "FrontEnd");
}
