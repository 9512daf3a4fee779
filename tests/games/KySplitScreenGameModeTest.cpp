// The split-screen mode without content: what enter accepts and sets up
// (viewports, starting grid, championship table, teams), the pause menu's
// input mask, the rematch grid, pad assignment and the way back to the
// front end when the championship has no event.
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPauseMenu.h"
#include "KyScopedComponent.h"
#include "KySplitScreenGameMode.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Builds the boat list as JSON text. Teams are matched by index and may be fewer than the boats:
// two types with teams {1} give the first boat "Team": 1 and the second no team at all.
std::string boatsJson(const std::vector<const char*>& types, const std::vector<int>& teams = {}) {
    std::string s = "[";
    for (size_t i = 0; i < types.size(); ++i) {
        if (i) s += ",";
        s += std::string(R"({"Properties": {"DriverType": ")") + types[i] + "\"";
        if (i < teams.size()) s += ", \"Team\": " + std::to_string(teams[i]);
        s += "}}";
    }
    return s + "]";
}

// Keeps the order of the list, so a test sees which entry holds which position and not just the
// set of positions.
std::vector<int> gridPositions(const KyJsonContainer& list) {
    std::vector<int> out;
    for (int i = 0; i < list.size(); ++i) out.push_back(list[i]["GridPos"].asInt());
    return out;
}

class SplitScreenGameModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.create();
        storage.create();
        ticks.create();
        viewports.create();
        // The configuration is shared by the whole process, so the old one is kept and put back in
        // TearDown.
        saved = KyGameConfig::current();
        KyGameConfig::current() = KyGameConfig();
        // A name with no championship behind it is enough for enter to succeed, but it offers no
        // event to run.
        KyGameConfig::current().champName = "NoSuchChamp";
        mode = std::make_unique<KySplitScreenGameMode>();
    }
    void TearDown() override {
        // The mode goes first, while the event manager it listens to and the other managers still
        // exist.
        mode.reset();
        KyGameConfig::current() = saved;
    }
    void setBoats(const std::string& json) { storage->getGameData()["GameData"]["Boats"] = parse(json.c_str()); }
    // Names run from "Opp1" in order, which the table checks rely on.
    void addOpponents(int n) {
        for (int i = 0; i < n; ++i) KyGameConfig::current().opponents.push_back({"Opp" + std::to_string(i + 1), 1});
    }
    // Returns a reference into the storage, so tests see what the mode writes there.
    KyJsonContainer& gameData() { return storage->getGameData()["GameData"]; }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyViewportManager> viewports;
    KyGameConfig saved;
    std::unique_ptr<KySplitScreenGameMode> mode;  // after the event manager: it listens
};
}  // namespace

TEST_F(SplitScreenGameModeTest, EnterNeedsTwoToSixHumans) {
    // The bounds are inclusive. The third case has three boats but is refused: "AI" isn't a human
    // and the lower-case "human" doesn't count as one, which leaves a single player.
    const struct {
        std::vector<const char*> types;
        bool accepted;
    } cases[] = {{{}, false},
                 {{"Human"}, false},
                 {{"Human", "AI", "human"}, false},
                 {{"Human", "Human"}, true},
                 {{"Human", "Human", "Human", "Human", "Human", "Human"}, true},
                 {{"Human", "Human", "Human", "Human", "Human", "Human", "Human"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types.size());
        setBoats(boatsJson(c.types));
        // Each case gets a mode of its own, so nothing carries over from the one before, and exit
        // is called only after an enter that succeeded.
        KySplitScreenGameMode m;
        const bool entered = m.enter();
        EXPECT_EQ(entered, c.accepted);
        if (entered) {
            // Each accepted case lists humans only, so the number of boats is also the number of
            // viewports.
            EXPECT_EQ(viewports->getViewportCount(), int(c.types.size()));
            m.exit();
        }
    }
}

TEST_F(SplitScreenGameModeTest, WithoutAChampionshipNameTheEventIsResetAndRefused) {
    KyGameConfig::current().champName.clear();
    KyGameConfig::current().projectAsset = "Games/Sample_Race";
    setBoats(boatsJson({"Human", "Human"}));
    EXPECT_FALSE(mode->enter());
    // The refusal also wipes the stored game data, boats included, and clears the project name, so
    // no half-prepared event stays behind.
    EXPECT_EQ(gameData().getType(), KyJsonContainer::kNull);
    EXPECT_TRUE(KyGameConfig::current().projectAsset.empty());
}

TEST_F(SplitScreenGameModeTest, OpponentsStartInFrontAndARematchTurnsEachBlockRound) {
    addOpponents(2);
    setBoats(boatsJson({"Human", "Human", "Human"}));
    ASSERT_TRUE(mode->enter());
    KyJsonContainer& grid = gameData()["StartingGrid"];
    // Two opponents take positions 0 and 1, and the three players follow with 2 to 4.
    EXPECT_EQ(gridPositions(grid["Opponents"]), (std::vector<int>{0, 1}));
    EXPECT_EQ(gridPositions(grid["Boats"]), (std::vector<int>{2, 3, 4}));
    // Each entry moves to the next position and the last one wraps to the first of its own block:
    // players at 2, 3, 4 go to 3, 4, 2. The blocks don't mix, so opponents stay in front.
    KySplitScreenGameMode::rotateStartingGrid(grid);
    EXPECT_EQ(gridPositions(grid["Opponents"]), (std::vector<int>{1, 0}));
    EXPECT_EQ(gridPositions(grid["Boats"]), (std::vector<int>{3, 4, 2}));
    KySplitScreenGameMode::rotateStartingGrid(grid);
    EXPECT_EQ(gridPositions(grid["Boats"]), (std::vector<int>{4, 2, 3}));
    // The table lists the opponents first, then the players.
    const KyJsonContainer& table = storage->getGameData()["ChampTable"];
    // Two opponents and three players make five rows: 0 and 1 are the opponents, 2 to 4 the
    // players.
    ASSERT_EQ(table.size(), 5);
    EXPECT_EQ(table[0]["DriverType"].asString(), "AI");
    EXPECT_EQ(table[1]["Opponent"].asString(), "Opp2");
    EXPECT_EQ(table[4]["DriverType"].asString(), "Human");
    mode->exit();
}

TEST_F(SplitScreenGameModeTest, EachAiJoinsTheSmallerTeamTeamOneOnATie) {
    KyGameConfig::current().teamRace = true;
    addOpponents(2);
    // The players stand two against one, so the first AI joins team 1. That makes it two each, and
    // the tie sends the second AI to team 1 as well.
    setBoats(boatsJson({"Human", "Human", "Human"}, {0, 0, 1}));
    ASSERT_TRUE(mode->enter());
    const KyJsonContainer& table = storage->getGameData()["ChampTable"];
    ASSERT_EQ(table.size(), 5);
    EXPECT_EQ(table[0]["Team"].asInt(), 1);
    EXPECT_EQ(table[1]["Team"].asInt(), 1);
    int team1 = 0;
    // Teams are numbered 0 and 1, so the sum of the numbers is the size of team 1: one player and
    // two AI boats.
    for (int i = 0; i < table.size(); ++i) team1 += table[i]["Team"].asInt();
    EXPECT_EQ(team1, 3);
    mode->exit();
}

TEST_F(SplitScreenGameModeTest, APauseFromAPadMasksTheMenuToThatPad) {
    // The mask has one bit for each pad, 1 << pad, so pad 3 gives 8 and pad 7 gives 128.
    EXPECT_EQ(KySplitScreenGameMode::pauseInputMask(3), 8);
    EXPECT_EQ(KySplitScreenGameMode::pauseInputMask(0), 1);
    EXPECT_EQ(KySplitScreenGameMode::pauseInputMask(7), 128);
    // Pads outside 0 to 7 give all eight bits, so every pad may work the menu. The range has to be
    // checked before shifting, because a 32-bit shift by -1, 32 or 1000 is undefined.
    for (int pad : {-1, 8, 31, 32, 1000}) EXPECT_EQ(KySplitScreenGameMode::pauseInputMask(pad), 255) << pad;

    setBoats(boatsJson({"Human", "Human"}));
    ASSERT_TRUE(mode->enter());
    // The menu fades in and out on the real step.
    ticks->setFixedStep(0.1f);
    // One tick puts the fixed step of 0.1 s into effect before the menu runs.
    ticks->tick();
    const auto runMenu = [&](int n) {
        // The menu is passed a step of zero, so its fades advance by the tick manager's step and
        // not by this argument.
        for (int i = 0; i < n; ++i) mode->getPauseMenu()->tick(0.0f);
    };
    KyParams fromPad3;
    // The pad that asked for the pause travels as the event's first integer.
    fromPad3.addInt(3);
    events->broadcast("OnPauseActionGame", fromPad3);
    runMenu(1);
    ASSERT_TRUE(mode->getPauseMenu()->isOpen());
    EXPECT_EQ(mode->getPauseMenu()->getInputMask(), 8);
    EXPECT_EQ(mode->getPauseMenu()->getCurrentScreen(), "Screens/PauseSplitScreen");
    EXPECT_EQ(ticks->getPauseRequestCount(), 1);
    events->broadcast("OnResumeActionGame", KyParams());
    // Twenty steps of 0.1 s give the menu 2 s to fade out; it must be fully closed before the next
    // pause is sent.
    runMenu(20);
    ASSERT_FALSE(mode->getPauseMenu()->isOpen());
    // The same fallback holds when a bad pad number arrives through the event.
    for (int pad : {9, -2}) {
        KyParams p;
        p.addInt(pad);
        events->broadcast("OnPauseActionGame", p);
        runMenu(1);
        EXPECT_EQ(mode->getPauseMenu()->getInputMask(), 255) << pad;
        events->broadcast("OnResumeActionGame", KyParams());
        runMenu(20);
    }
    // A pause event that names no pad is open to all of them too.
    events->broadcast("OnPauseActionGame", KyParams());
    EXPECT_EQ(mode->getPauseMenu()->getInputMask(), 255);
    mode->exit();
}

TEST_F(SplitScreenGameModeTest, AChampionshipWithNoEventGoesBackToTheFrontEnd) {
    setBoats(boatsJson({"Human", "Human"}));
    ASSERT_TRUE(mode->enter());
    std::string next;
    // The limit of 50 ticks makes a mode that never leaves fail the check below instead of hanging
    // the test.
    for (int i = 0; i < 50 && next.empty(); ++i) next = mode->tick(1.0f / 30.0f);
    EXPECT_EQ(next, "FrontEnd");
    EXPECT_EQ(mode->getGame(), nullptr);
    mode->exit();
}

TEST(SplitScreenPads, DisconnectedSlotsTakeTheFirstFreeConnectedPad) {
    // An empty list starts as pad i for slot i. With pads 0, 2 and 5 connected, three slots start
    // as 0, 1, 2; slot 1 has no pad, 0 and 2 are held, so it takes 5. Connected pads keep their
    // slots, even in swapped order. With only pad 7 connected, slot 0 takes it and slot 1 finds
    // none free, so it keeps 1.
    const struct {
        std::vector<int> before;
        int players;
        std::vector<int> connected;
        std::vector<int> after;
    } cases[] = {{{}, 2, {0, 1}, {0, 1}},
                 {{}, 3, {0, 2, 5}, {0, 5, 2}},
                 {{1, 0}, 2, {0, 1}, {1, 0}},
                 {{}, 2, {}, {0, 1}},
                 {{0, 1}, 2, {1, 3}, {3, 1}},
                 {{}, 2, {7}, {7, 1}}};
    for (const auto& c : cases) {
        std::vector<int32_t> pads(c.before.begin(), c.before.end());
        // The callback stands in for the hardware query, and the list is changed in place.
        KySplitScreenGameMode::assignPads(pads, c.players, [&](int32_t pad) {
            return std::find(c.connected.begin(), c.connected.end(), pad) != c.connected.end();
        });
        EXPECT_EQ(std::vector<int>(pads.begin(), pads.end()), c.after);
    }
}
