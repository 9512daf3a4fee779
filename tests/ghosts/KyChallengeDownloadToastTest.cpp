// The challenge's download toast over a challenge against the loopback web
// service's leaderboard and title storage: its screen from data/ is registered with
// the game's HUDs, the toast comes in as the leaderboard is asked for, stays
// while the runs download and goes out once the start lights are done; the
// hide event ends a toast still waiting before it shows, and one on screen
// goes out as soon as it is in; while the pause menu has paused the game it
// runs on undrawn.
#include "KyAssetFactory.h"
#include "KyBoatWorld.h"
#include "KyChallengeDownloadToast.h"
#include "KyChallengeGame.h"
#include "KyEventManager.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyLeaderboardManager.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyProjectAsset.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"
#include "KyTestGameServices.h"
#include "KyGenericTitleStorageManager.h"
#include "KyTestWebService.h"
#include "KyToastManager.h"
#include "KyTrackTestSupport.h"
#include "KyUITestEntityTypes.h"
#include "KyUIScreenEntity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
// The one frame length for both clocks: frame() hands it to the managers it ticks by hand, and
// SetUp sets it as the time manager's fixed step, so 30 frames are one second everywhere.
constexpr float kToastFrame = 1.0f / 30.0f;

// The game's getBoat hook is a plain function pointer and cannot capture the fixture, so the boat
// reaches it through this global. SetUp points it into the world and TearDown clears it.
KyBoatEntity* g_toastBoat = nullptr;
KyBoatEntity* toastTestBoat(KyRacer&) { return g_toastBoat; }

// Passed to the asset factory's init as a callback. It puts in the type that SetUp's lists give
// the toast's screen.
void registerToastProjectType() {
    KyAssetFactory::instance()->registerType("KyProjectAsset", &KyProjectAsset::create, &KyProjectAsset::schema,
                                             &KyProjectAsset::bake, KyProjectAsset::kVersion, true);
}

class ChallengeDownloadToastTest : public ::testing::Test {
protected:
    // Builds a small data tree in a temporary directory, then the managers from the bottom up: the
    // file layer rooted there, the assets read through it, then entities, toasts and the online
    // services.
    void SetUp() override {
        std::string pattern = "/tmp/kychallengetoastXXXXXX";
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string, and it
        // holds the real directory name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        for (const char* f : {"Projects/Screens/Challenge_DownloadToast.kyprj", "Data/DBs/EntityFactoryDB.json"}) {
            // copy_file does not create parent directories, so they have to exist first.
            fs::create_directories(fs::path(root + f).parent_path());
            fs::copy_file(data / f, root + f);
        }
        fs::create_directories(root + "Data/AssetLists");
        // The lists form a chain: GameInfo.json names Assets.json, that names one list per asset
        // type, and each list names the files. Every stream is a temporary, closed at the end of
        // its statement, so the text is on disk before the asset factory starts.
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json")
            << R"({"KyProjectAsset": "Data/AssetLists/Projects.json", "KyDBAsset": "Data/AssetLists/DBs.json"})";
        std::ofstream(root + "Data/AssetLists/Projects.json")
            << R"({"Screens/Challenge_DownloadToast": {"File": "Projects/Screens/Challenge_DownloadToast.kyprj"}})";
        std::ofstream(root + "Data/AssetLists/DBs.json")
            << R"({"EntityFactoryDB": {"File": "Data/DBs/EntityFactoryDB.json"}})";
        frames.tm->setMaxStep(1.0f);
        // A fixed step keeps the frame counts in the tests independent of how fast the machine
        // runs.
        frames.tm->setFixedStep(kToastFrame);
        file.create()->init(root, "");
        assets.create();
        ASSERT_TRUE(assets->init(&registerToastProjectType, "Full"));
        entities.create()->init();
        registerUITestEntityTypes(*entities);
        toasts.create()->init();
        storage.create();
        services.create()->setSignedIn("1001", "Me");
        titles.create()->init();
        boards.create()->init();
        config.trackName = "Sample";
        g_toastBoat = &world.addBoat({0.0f, 0.0f, 0.5f});
        KyChallengeGame::hooks().getBoat = &toastTestBoat;
    }
    void TearDown() override {
        // The game goes first, while the managers it works with and the boat hook are still there.
        // The managers follow in the reverse of their creation, and the directory is removed once
        // the file layer is gone.
        game.reset();
        KyChallengeGame::hooks().getBoat = nullptr;
        g_toastBoat = nullptr;
        boards.reset();
        titles.reset();
        services.reset();
        storage.reset();
        toasts.reset();
        entities.reset();
        assets.reset();
        file.reset();
        fs::remove_all(root);
    }
    // One frame as the action mode runs it: network, rules, then the
    // "Final" phase with the toasts.
    void frame() {
        // Blocks until neither manager has a transfer under way, so the number of frames a state
        // lasts does not depend on the network. A failed ASSERT here leaves only frame(), not the
        // calling test.
        ASSERT_TRUE(KyTestWebService::waitFor([&] { return !titles->isTransferPending() && !boards->isTransferPending(); }));
        titles->tick(kToastFrame);
        boards->tick(kToastFrame);
        // The rules run after both managers, so they see this frame's answers, and before the time
        // manager, so the toasts see the state the rules have just entered.
        game->tick(kToastFrame);
        frames.tm->tick();
    }
    // The value 99 stands for no active toast, which lets the tests record and compare that case
    // like any state.
    uint32_t toastState() const {
        const KyToast* t = toasts->getActiveToast();
        return t ? t->state : 99u;
    }

    KyFrameManagers frames;
    KyBoatWorld world;
    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> assets;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyToastManager> toasts;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyTestGameServices> services;
    KyTestWebService web;
    KyScopedComponent<KyGenericTitleStorageManager> titles;
    KyScopedComponent<KyLeaderboardManager> boards;
    KyGameConfig config;
    std::unique_ptr<KyChallengeGame> game;
};
}  // namespace

TEST_F(ChallengeDownloadToastTest, TheToastComesInWhileTheRunsDownloadAndGoesOutAtTheStart) {
    game = std::make_unique<KyChallengeGame>(nullptr, &config);
    game->load(parse("{}"));
    game->addRacer(std::make_unique<KyTestRacer>("PlacedBoat01", true));
    // The lights take 1.5 s, 45 frames, which leaves the toast time to finish coming in and be
    // seen showing during PreGame.
    game->setConstants(parse(R"({"StartLightSequence": [{"Time": 1.5, "Event": "Start"}]})"));
    // Unlike the other two tests, this one never calls registerType: the entry has to come from
    // setting up the game.
    const KyToastManager::KyToastType& type = toasts->getTypes().at(KyChallengeDownloadToast::kTypeName);
    ASSERT_NE(type.screen, nullptr) << "registered with the HUDs";
    EXPECT_EQ(type.screen->getFullScreenLayer(), KyGfxSortFullScreenLayer::Toast);
    EXPECT_EQ(toasts->getQueuedCount(), 0u);

    game->begin();
    EXPECT_TRUE(game->getStateMachine().isInState("GetLeaderboard"));
    EXPECT_EQ(toasts->getQueuedCount(), 1u) << "shown on entering GetLeaderboard";
    // The states the toast was in while the game was in each of its states.
    std::vector<std::pair<std::string, uint32_t>> seen;
    // At most 150 frames, or 5 s, so a game that gets stuck fails the assertion below instead of
    // looping forever.
    for (int i = 0; i < 150 && !game->getStateMachine().isInState("Game"); ++i) {
        frame();
        const std::pair<std::string, uint32_t> now{game->getStateMachine().getCurrentState()->name, toastState()};
        // Only changes are kept, so an unbroken stretch of one pair counts once. A toast that left
        // kShowing and came back within PreGame would make the count below 2.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    ASSERT_TRUE(game->getStateMachine().isInState("Game"));
    int showingInPreGame = 0;
    for (const auto& s : seen) showingInPreGame += s.first == "PreGame" && s.second == KyToast::kShowing;
    EXPECT_EQ(showingInPreGame, 1) << "in and showing while the clock stands still";
    // The loop stops after the first frame in Game, so the toast must have started to leave in
    // that very frame.
    EXPECT_EQ(seen.back().second, uint32_t(KyToast::kTransitionOut)) << "out once the lights are done";
    EXPECT_FLOAT_EQ(toasts->getActiveToast()->duration, 0.0f);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(toasts->getActiveToast(), nullptr);
    EXPECT_EQ(toasts->getQueuedCount(), 0u);
}

TEST_F(ChallengeDownloadToastTest, TheHideEventSendsAToastOutOnceInAndEndsAWaitingOne) {
    // No game is built here, so the type is registered by hand.
    KyChallengeDownloadToast::registerType();
    // The test never deletes its toasts. This pointer is used only while the toast is still
    // active, not after the loop below.
    auto* first = new KyChallengeDownloadToast();
    EXPECT_FLOAT_EQ(first->duration, 30.0f);
    ASSERT_TRUE(toasts->showToast(first));
    ASSERT_TRUE(toasts->showToast(new KyChallengeDownloadToast()));
    // Two ticks, because kStart takes a frame of its own before the transition begins.
    frames.tm->tick();
    frames.tm->tick();
    ASSERT_EQ(toasts->getActiveToast(), first);
    ASSERT_EQ(first->state, KyToast::kTransitionIn);
    // Sent once, with one toast coming in and the other still queued; both have to obey it.
    frames.em->broadcast("HideChallengeToast", KyParams());
    // The first goes out once in; the second is let go in its first frame.
    std::vector<uint32_t> states;
    for (int i = 0; i < 40; ++i) {
        frames.tm->tick();
        if (states.empty() || states.back() != toastState()) states.push_back(toastState());
    }
    // The first toast finishes coming in before it leaves. The second gets only its kStart frame
    // and never begins a transition. The 99 between them is the gap with no active toast.
    EXPECT_EQ(states, (std::vector<uint32_t>{KyToast::kTransitionIn, KyToast::kShowing, KyToast::kTransitionOut, 99u,
                                             KyToast::kStart, 99u}));
    EXPECT_EQ(toasts->getQueuedCount(), 0u);
}

TEST_F(ChallengeDownloadToastTest, TheToastIsNotDrawnWhileThePauseMenuHasPausedTheGame) {
    // Only this test needs the pause state; the component ends with the test body, before
    // TearDown.
    KyScopedComponent<KyGameUtil> util(std::in_place);
    KyChallengeDownloadToast::registerType();
    ASSERT_TRUE(toasts->showToast(new KyChallengeDownloadToast()));
    KyUIScreenEntity* screen = toasts->getTypes().at(KyChallengeDownloadToast::kTypeName).screen;
    int draws = 0;
    // Counts the draws that reach the screen itself, which shows whether the toast was really
    // drawn whatever its state says.
    screen->getEventMap().registerHandler("OnUIDraw", [&](const KyParams&) { ++draws; });
    frames.tm->tick();
    frames.dm->draw();
    EXPECT_EQ(draws, 1);
    util->setGamePaused(true);
    frames.tm->tick();
    frames.dm->draw();
    EXPECT_EQ(draws, 1) << "hidden while paused";
    EXPECT_EQ(toasts->getActiveToast()->state, KyToast::kTransitionIn) << "yet it runs on";
    util->setGamePaused(false);
    // No tick comes between unpausing and this draw, so the toast must reappear without waiting
    // for an update.
    frames.dm->draw();
    EXPECT_EQ(draws, 2);
}
