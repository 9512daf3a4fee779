// The online screens of data/ on the OpenGL device, read back: the online
// menu lists a found match with its difficulty badge and its "1/8", and the
// waiting room shows both players (a speaker only for the one the voice
// chat knows) and counts both votes on the voted
// track, whose icon turns grey once voting has closed.
// KY_NETGAME_ONLINE_PNG=<path> and KY_NETGAME_VOTE_PNG=<path> also write
// the frames (the pictures in docs/ are of a real run under Xvfb instead,
// XvfbNetGameShot).
#include "KyReadRest.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyFontMacros.h"
#include "KyFrontendRegistration.h"
#include "KyGameEntitiesRegistration.h"
#include "KyGameGfxUtil.h"
#include "KyGameUtil.h"
#include "KyGlTestVideo.h"
#include "KyNetGameManager.h"
#include "KyNetGameMatchListEntity.h"
#include "KyNetGameMsg.h"
#include "KyNetGameVoteEntity.h"
#include "KyNetRegistration.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"
#include "KyTestPng.h"
#include "KyUI.h"
#include "KyUIScreenEntity.h"
#include "KyVoiceChatManager.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"
#include "KyWidgetsRegistration.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string netScreenFile(const char* name) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Projects/Screens/" + name + ".kyprj");
    return kyReadRest(in);
}

KyEntity* findNetScreenEntity(KyEntity* e, const std::string& name) {
    if (e->getName() == name) return e;
    for (KyEntity* child : e->getChildren())
        if (KyEntity* found = findNetScreenEntity(child, name)) return found;
    return nullptr;
}

// A back end with one synchronised peer whose search results the test sets.
class NetScreensNet final : public KyNetGameManager {
public:
    NetScreensNet() {
        s_instance = this;
        peer.id = "2";
        peer.clockSynchronised = 1;
    }
    const char* getComponentName() const override { return "NetScreensNet"; }
    void resetInstance() override {
        if (s_instance == this) s_instance = nullptr;
    }
    bool isAvailable() override { return true; }
    bool isJoinInProgressSupported() override { return true; }
    bool areInvitationsSupported() override { return false; }
    int32_t getPeerCount() override { return 1; }
    Peer* getPeer(int32_t) override { return &peer; }
    void sendMessage(Peer**, int32_t, uint8_t, const void*, int32_t, bool) override {}
    void suspend() override {}
    void showInvitationUi() override {}
    void addMatch(const char* id, int32_t players, int32_t difficulty) {
        Match& m = m_matchList[id];
        m.playerCount = players;
        m.maxPlayers = 8;
        m.difficulty = difficulty;
    }
    Peer peer;

protected:
    void beginCreateMatch() override {}
    void beginAcceptInvitation() override {}
    void beginLeave() override {}
    bool hasLaunchInvitation() override { return false; }
    void beginAcceptLaunchInvitation() override {}
    void beginRoomSearch() override {}
    void beginJoinMatch(const std::string&) override {}
    void beginJoinFriend(const std::string&) override {}
};

}  // namespace

class NetScreensGlTest : public KyGlTestFixture {
protected:
    static constexpr int kWidth = 720, kHeight = 480;  // the authoring shape, 1620 x 1080
    void SetUp() override {}
    void open(const char* name) {
        openDevice("online screens", kWidth, kHeight);
        if (IsSkipped()) return;
        events.create();
        storage.create();
        util.create();
        util->setDatabase("ConstantDB", parse(R"({"Game": {"NetGameTrackVoteChoices": 3}})"));
        util->setSheet("Tracks", parse(R"([["Track", "Net Game"], ["Sample", 1], ["Cove", 1], ["Channel", 1]])"));
        util->getTrackVotes() = {1, 0, 2};
        content.extraProjects[std::string("Screens/") + name] = netScreenFile(name);
        for (const char* t : {"UI/TableRow", "UI/TableRowHighlight", "UI/TableRowSelection",
                              "UI/ButtonSelected", "UI/ButtonUnselected", "UI/MatchListItem", "UI/MatchListItemFriend",
                              "UI/MatchListSelected", "UI/Lock", "UI/SelectionIcons/Difficulty_0",
                              "UI/SelectionIcons/Difficulty_1", "UI/SelectionIcons/Difficulty_2",
                              "UI/SelectionIcons/Track_Sample", "UI/SelectionIcons/Track_Cove",
                              "UI/SelectionIcons/Track_Channel", "UI/Platforms/Steam", "UI/VoiceChat/Muted",
                              "UI/VoiceChat/Standby", "UI/VoiceChat/Talking"})
            content.extraTextures[t] = std::string("Data/Textures/") + t + ".tga";
        content.extraTextures["UIMacro/NetGameDifficulty"] = "Data/Textures/UI/SelectionIcons/Difficulty_1.tga";
        content.extraTextures["UIMacro/SelectedTrack"] = "Data/Textures/UI/SelectionIcons/Track_Sample.tga";
        ASSERT_TRUE(content.open());
        macros.create();
        ASSERT_TRUE(macros->init());
        game.create();
        ASSERT_TRUE(game->init());
        net.init();
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerGameEntitiesTypes(registry);
        registerWidgetTypes(registry);
        registerFrontendTypes(registry);
        registerNetTypes(registry);
        project = content.showScreen((std::string("Screens/") + name).c_str(), registry);
        ASSERT_NE(project, nullptr);
        screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
        for (int i = 0; i < 10; ++i) screen->tick(0.1f, 0);
    }
    void TearDown() override {
        content.releaseScreen(project);
        net.release();
        game.reset();
        macros.reset();
        content.close();
        util.reset();
        storage.reset();
        events.reset();
        closeDevice();
    }
    void drawFrame() {
        // A first frame sets the macros that the next one's texts show.
        for (int pass = 0; pass < 2; ++pass) {
            screen->tick(0.1f, 255);
            beginClearedScene(KyColor{0, 0, 0, 255});
            screen->draw();
            content.sort->submitFrame();
            content.sort->flush();
        }
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Pixels passing `test` in an authoring-pixel box.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        int n = 0;
        for (int y = std::max(int(y0 * kHeight / 1080), 0); y < std::min(int(y1 * kHeight / 1080), kHeight); ++y)
            for (int x = std::max(int(x0 * kWidth / 1620), 0); x < std::min(int(x1 * kWidth / 1620), kWidth); ++x)
                n += test(&frame[(size_t(y) * kWidth + x) * 4]);
        return n;
    }
    static bool gold(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[2] < 150 && p[0] > p[2] + 80; }
    static bool white(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
    // The lobby's selected row and a plain one.
    static bool cyan(const uint8_t* p) { return p[2] > 180 && p[1] > 130 && p[0] < 140; }
    static bool navy(const uint8_t* p) { return p[2] > 60 && p[2] > p[0] + 25 && p[0] < 90 && p[1] < 110; }
    static bool coloured(const uint8_t* p) {
        return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 24;
    }

    // Voice chat that knows only the peer, talking.
    struct Voice final : KyVoiceChatManager {
        ~Voice() override { clearInstance(); }
        const char* getComponentName() const override { return "NetScreensVoice"; }
        bool isPlayerTalking(const std::string& id, bool& talking) override {
            talking = true;
            return id == "2";
        }
    } voice;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyGameUtil> util;
    KyUIScreenTestContent content;
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyGameGfxUtil> game;
    NetScreensNet net;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(NetScreensGlTest, TheOnlineMenuListsAFoundMatchWithItsBadgeAndPlayers) {
    open("NetGame_Online");
    if (IsSkipped()) return;
    auto* list = dynamic_cast<KyNetGameMatchListEntity*>(findNetScreenEntity(screen, "MatchList"));
    ASSERT_NE(list, nullptr);
    // The list (at 150, 220) and its first item: the badge at 20..84 across,
    // "players/max" at 560..740 and 20..76 down.
    drawFrame();
    EXPECT_EQ(count(710, 240, 890, 296, white), 0) << "no match, no count";
    EXPECT_GT(count(190, 420, 870, 620, white), 50) << "the empty text";
    net.addMatch("room-1", 1, 1);
    list->onMatchListChanged();
    ASSERT_EQ(list->getItemCount(), 1);
    drawFrame();
    if (const char* png = std::getenv("KY_NETGAME_ONLINE_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    EXPECT_GT(count(170, 236, 234, 300, gold), 10) << "the difficulty badge's chevrons";
    EXPECT_GT(count(710, 240, 890, 296, white), 20) << "1/8";
    EXPECT_EQ(count(190, 420, 870, 620, white), 0) << "no empty text with a match";
}

TEST_F(NetScreensGlTest, TheWaitingRoomCountsBothVotesAndGreysTheIconsOnceClosed) {
    open("NetGame_WaitingRoom");
    if (IsSkipped()) return;
    storage->getGameData()["NetGameLobbyTable"] = parse(R"([
        {"Highlight": true, "Name": "Bob", "Boat": "Sample", "Points": 8, "NetGameId": "1", "Platform": "Steam"},
        {"Name": "Alice", "Boat": "Sample", "Points": 10, "NetGameId": "2", "Platform": "Steam"}])");
    auto* vote = dynamic_cast<KyNetGameVoteEntity*>(findNetScreenEntity(screen, "Vote"));
    ASSERT_NE(vote, nullptr);
    ASSERT_EQ(vote->getChoiceTextures().size(), 3u);
    // The local player presses the second column's Vote, the peer votes it too.
    KyEntity* button = findNetScreenEntity(screen, "VoteButton1");
    ASSERT_NE(button, nullptr);
    button->getComponent<KyScriptComponent>()->fire("Pressed");
    EXPECT_EQ(vote->getChoice(), 1);
    // The room opens on that button; Up takes the focus to the lobby.
    button->getComponent<KyScriptComponent>()->fire("NavUp");
    KyUI::instance()->commitFocus(0.0f);
    uint8_t body[2];
    KyNetGameMsg::putU16(body, 1);
    vote->onReplicationMessage(&net.peer, KyNetGameMsg::kTrackVote, body);
    EXPECT_EQ(vote->countVotes(1), 2);
    // The texts the online mode would show by now.
    macros->setMacro("NETGAME_TIMER_LABEL", "Voting ends in");
    macros->setMacro("NETGAME_TIMER", "0:00");
    macros->setMacro("NETGAME_DIFFICULTY", "Normal");
    // The icons at (360 + 330 i, 690), 240 x 180.
    drawFrame();
    const int open = count(420, 740, 540, 820, coloured);
    EXPECT_GT(open, 200) << "the first column's icon in colour";
    KyEventManager::instance()->broadcast("OnNetGameVotingClosed", KyParams());
    drawFrame();
    if (const char* png = std::getenv("KY_NETGAME_VOTE_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    EXPECT_LT(count(420, 740, 540, 820, coloured), open / 10) << "grey once voting has closed";
    // The two lobby rows, right of the points: the peer first on points on a
    // plain navy row, the local row second in the selection's cyan.
    // (The table stands at 190, its rows 68 apart.)
    EXPECT_GT(count(935, 273, 955, 303, cyan), 20) << "the local row, selected";
    EXPECT_EQ(count(935, 273, 955, 303, navy), 0) << "the local row, selected";
    EXPECT_GT(count(935, 205, 955, 235, navy), 20) << "the peer's row";
    // The voice column (1356..1400 on the table): the speaker for the peer
    // the voice chat knows, nothing for the local player it does not.
    EXPECT_GT(count(1360, 202, 1396, 238, white), 10) << "the peer talking";
    EXPECT_EQ(count(1360, 270, 1396, 306, white), 0) << "no voice state, no icon";
}

// The stacks an online match hands back to the front end: the mode's own
// "Main Menu" after a match and the leave button's "MainMenu" must both
// name screens of data/, or the front end comes back without a screen.
TEST(NetScreensData, TheStacksAMatchHandsBackToNameScreensOfTheData) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Data/DBs/ConstantDB.json");
    const std::string text = kyReadRest(in);
    const KyJsonContainer constants = parse(text.c_str());
    for (const char* stack : {"Main Menu", "MainMenu"}) {
        const KyJsonContainer& names = constants["ScreenStacks"][stack];
        ASSERT_EQ(names.getType(), KyJsonContainer::kArray) << stack;
        ASSERT_GT(names.size(), 0) << stack;
        for (int i = 0; i < names.size(); ++i)
            EXPECT_TRUE(std::ifstream(std::string(KY_SOURCE_DIR) + "/data/Projects/" + names[i].asString() + ".kyprj"))
                << stack << ": " << names[i].asString();
    }
}
