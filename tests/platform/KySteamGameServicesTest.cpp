/*
 * Runs the Steam managers against a local Steam whose user comes from environment variables and
 * whose friends, achievements and stats come from JSON files in a temporary folder. The fixture
 * writes the definition, a test may plant a stats file, and start() then signs in and creates the
 * services manager; calling start() again plays a restart over the same files. KyLocalSteam is one
 * object for the whole process, so each fixture test shuts it down at its end. The settings and
 * community tests use no fixture: they create their managers by hand and unregister each one
 * before deleting it.
 */
#include "KyReadRest.h"
#include "KyCommunityManager.h"
#include "KyConfigManager.h"
#include "KyJsonReader.h"
#include "KyLocalSteam.h"
#include "KyPosixFile.h"
#include "KySteamCommunityManager.h"
#include "KySteamGameServicesManager.h"
#include "KySteamSettingsManager.h"
#include "KySteamSys.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The way a number is written sets the type of the stat: 0 makes RacesWon an integer and 0.0 makes
// DistanceKm a float. Changing 0 to 0.0 would make the refused float in the stats test acceptable.
constexpr const char* kDefinition = R"({
  "Achievements": ["ACH_FIRST_WIN", "ACH_CHAMPION"],
  "Stats": {"RacesWon": 0, "DistanceKm": 0.0}
})";

// Opened in binary mode so that comparisons are byte for byte.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return kyReadRest(in);
}

// An output stream does not create folders, so they are made first. The temporary stream closes at
// the end of the statement, so the whole text is on disk before a following start() reads it.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The Steam stand-in signed in as `userId`, with a content root holding the
// achievement definition and an empty save folder; one services manager.
class SteamServicesTest : public ::testing::Test {
protected:
    // mkdtemp() replaces the X characters in place, hence a writable array and not a pointer to a
    // literal. Content and saves get separate folders, and the stats folder exists before any
    // start() so that tests can put files in it.
    void SetUp() override {
        char pattern[] = "/tmp/ky_services_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        root = dir + "/root/";
        save = dir + "/save/";
        writeText(fs::path(root) / KyLocalSteamUserStats::kDefinitionPath, kDefinition);
        fs::create_directories(statsPath().parent_path());
    }
    // The services manager goes before the Steam it talks to. The variables are unset so that the
    // next test does not inherit this user, and the folder is deleted last, when nobody uses it
    // any more.
    void TearDown() override {
        stop();
        KyLocalSteam::get().shutdown();
        unsetenv("KY_STEAM_USER_ID");
        unsetenv("KY_STEAM_USER_NAME");
        fs::remove_all(dir);
    }
    // The environment is set before KyLocalSteam::init(), which takes the user from it. Any
    // services manager still running is stopped first, so a second call acts as a restart, but
    // KyLocalSteam itself is not shut down in between. On a failed init() no manager exists and
    // services stays null.
    bool start(uint64_t id = kUser, const char* name = "Riya") {
        stop();
        setenv("KY_STEAM_USER_ID", std::to_string(id).c_str(), 1);
        setenv("KY_STEAM_USER_NAME", name, 1);
        if (!KyLocalSteam::get().init()) return false;
        services = KySteamGameServicesManager::create();
        return services->init(root, save);
    }
    // Does nothing when no manager runs, so TearDown() may call it after a failed start. The
    // instance is unregistered before the delete, so that instance() never points at a deleted
    // object, and the null pointer prevents a second delete.
    void stop() {
        if (!services) return;
        services->release();
        services->resetInstance();
        delete services;
        services = nullptr;
    }
    // The folder is named by the id in decimal, 305441741 for kUser, whereas the services manager
    // reports the same id in hexadecimal. It always belongs to kUser, even when start() is given
    // another id.
    fs::path statsPath() const {
        return fs::path(save) / "Steam" / std::to_string(kUser) / KyLocalSteamUserStats::kFileName;
    }

    // Eight hexadecimal digits, so the reported form needs eight leading zeros: 000000001234abcd.
    static constexpr uint64_t kUser = 0x1234abcdull;
    std::string dir, root, save;
    KySteamGameServicesManager* services = nullptr;
};

TEST_F(SteamServicesTest, SignsInWithPaddedIdNameAndFriends) {
    // Friend ids are decimal in the file: 76561197960265729 is 0x0110000100000001 and 255 is 0xff.
    // The entry whose id is not a number is dropped, which leaves two friends out of three.
    writeText(statsPath(), R"({"Friends": [{"Id": "76561197960265729", "Name": "Ana"},
                                           {"Id": "not a number", "Name": "Bad"},
                                           {"Id": "255", "Name": "Bo"}]})");
    ASSERT_TRUE(start());
    EXPECT_TRUE(services->isSignedIn());
    EXPECT_EQ(services->getAuthenticationType(), "Steam");
    EXPECT_EQ(services->getUserId(), "000000001234abcd");
    EXPECT_EQ(services->getGamerTag(), "Riya");
    ASSERT_EQ(services->getFriends().size(), 2u);
    EXPECT_EQ(services->getFriends()[0].id, "0110000100000001");
    EXPECT_EQ(services->getFriends()[0].name, "Ana");
    EXPECT_EQ(services->getFriends()[1].id, "00000000000000ff");
    EXPECT_NE(services->findFriend("00000000000000ff"), nullptr);
    // findFriend() compares the text as it is, so upper case finds nobody, although
    // lookUpGamerTag() accepts the same id.
    EXPECT_EQ(services->findFriend("00000000000000FF"), nullptr);
    // Sign-in happens once; a later one changes nothing.
    services->setSignedIn("ffffffffffffffff", "Other");
    EXPECT_EQ(services->getUserId(), "000000001234abcd");
}

TEST_F(SteamServicesTest, NobodySignedInStaysSignedOut) {
    // An id of 0 means that nobody is signed in. Starting still succeeds; being signed out is a
    // state, not an error.
    ASSERT_TRUE(start(0));
    EXPECT_FALSE(services->isSignedIn());
    EXPECT_TRUE(services->getFriends().empty());
}

TEST_F(SteamServicesTest, ASignOutFromThePlatformTellsTheListenersOnce) {
    ASSERT_TRUE(start());
    // Counts the calls, so that a repeated notification shows as 2 instead of passing unnoticed.
    struct Listener : KyGameServicesManager::KyListener {
        int ins = 0, outs = 0;
        void onSignIn() override { ++ins; }
        void onSignOut() override { ++outs; }
    } listener;
    services->addListener(&listener);
    services->setSignedOut();
    services->setSignedOut();
    EXPECT_FALSE(services->isSignedIn());
    EXPECT_EQ(listener.outs, 1) << "told once";
    EXPECT_EQ(services->getUserId(), "000000001234abcd") << "the id stays";
    services->signOut();
    EXPECT_FALSE(services->isSignOperationPending()) << "nobody to sign out";
    // The listener lives on this function's stack while the services manager lives until
    // TearDown(), so it has to be removed before the test returns.
    services->removeListener(&listener);
    // The sign-in took place inside start(), before the listener was added, and is not reported
    // afterwards.
    EXPECT_EQ(listener.ins, 0);
}

TEST_F(SteamServicesTest, LookUpGamerTagCallsBackOnlyForKnownWellFormedIds) {
    // Id 256 is a friend with an empty name, which counts as unknown: its id, 0000000000000100,
    // gets no callback.
    writeText(statsPath(), R"({"Friends": [{"Id": "255", "Name": "Bo"}, {"Id": "256", "Name": ""}]})");
    ASSERT_TRUE(start());
    struct Case {
        const char* id;
        const char* name;  // null: no callback
    };
    // 0000000000000101 is well formed but belongs to nobody; the entries after it are malformed.
    // The sign, the 0x prefix and the leading space are there because strtoull() would accept all
    // three, so the parser has to check the characters itself.
    const Case cases[] = {
        {"00000000000000ff", "Bo"},    {"00000000000000FF", "Bo"},  {"000000001234abcd", "Riya"},
        {"0000000000000100", nullptr}, {"0000000000000101", nullptr}, {"00000000000000fg", nullptr},
        {"ff", nullptr},               {"-0000000000000ff", nullptr}, {"0x000000000000ff", nullptr},
        {" 00000000000000ff", nullptr}, {"000000000000000ff", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        int calls = 0;
        std::string gotId, gotName;
        // The counters are checked straight after the call, so the callback has to run before
        // lookUpGamerTag() returns.
        services->lookUpGamerTag(c.id, [&](const KyGameServicesManager::UserInfo& u) {
            ++calls;
            gotId = u.id;
            gotName = u.name;
        });
        if (!c.name) {
            EXPECT_EQ(calls, 0) << c.id;
            continue;
        }
        EXPECT_EQ(calls, 1) << c.id;
        // The id comes back as it was asked for: the upper-case FF is not changed to lower case.
        EXPECT_EQ(gotId, c.id);
        EXPECT_EQ(gotName, c.name);
    }
}

TEST_F(SteamServicesTest, AchievementUnlocksOnceAndSurvivesARestart) {
    // ACH_CHAMPION is already unlocked, and ACH_UNKNOWN stands in the file without being in the
    // definition.
    writeText(statsPath(), R"({"Achievements": {"ACH_CHAMPION": true, "ACH_UNKNOWN": true}})");
    ASSERT_TRUE(start());
    KyLocalSteamUserStats& stats = KyLocalSteam::get().getUserStats();
    // Read after the start, so the comparison below covers the unlock calls alone and not anything
    // the start may write.
    const std::string before = readText(statsPath());

    // Unknown names and achievements already unlocked store nothing.
    services->unlockPlatformAchievement("ACH_UNKNOWN");
    services->unlockPlatformAchievement("ACH_CHAMPION");
    services->unlockPlatformAchievement("");
    EXPECT_EQ(stats.getStoreCount(), 0);
    EXPECT_EQ(readText(statsPath()), before);

    services->unlockPlatformAchievement("ACH_FIRST_WIN");
    // The counter tells a skipped store from a store that writes identical bytes, which the file
    // alone could not show.
    EXPECT_EQ(stats.getStoreCount(), 1);
    services->unlockPlatformAchievement("ACH_FIRST_WIN");
    EXPECT_EQ(stats.getStoreCount(), 1);

    ASSERT_TRUE(start());
    bool achieved = false;
    EXPECT_TRUE(KyLocalSteam::get().getUserStats().getAchievement("ACH_FIRST_WIN", achieved));
    EXPECT_TRUE(achieved);
    EXPECT_TRUE(KyLocalSteam::get().getUserStats().getAchievement("ACH_CHAMPION", achieved));
    EXPECT_TRUE(achieved);
    // Only the return value matters here, as achieved is still true from the line above. A name in
    // the stats file does not become an achievement unless the definition lists it.
    EXPECT_FALSE(KyLocalSteam::get().getUserStats().getAchievement("ACH_UNKNOWN", achieved));
}

TEST_F(SteamServicesTest, StatsKeepTheirTypeAndPersist) {
    ASSERT_TRUE(start());
    KyLocalSteamUserStats& stats = KyLocalSteam::get().getUserStats();
    // Starting at -1 proves that getStat() really writes the default 0.
    int32_t wins = -1;
    float km = -1;
    EXPECT_TRUE(stats.getStat("RacesWon", wins));
    EXPECT_EQ(wins, 0);
    EXPECT_TRUE(stats.setStat("RacesWon", 7));
    EXPECT_TRUE(stats.setStat("DistanceKm", 12.5f));
    EXPECT_FALSE(stats.setStat("RacesWon", 1.5f)) << "an integer stat takes no float";
    EXPECT_FALSE(stats.setStat("Unknown", 1));
    // Setting a stat changes memory; this call puts it in the file that the restart reads. The
    // refused 1.5 must leave the 7 untouched, which is checked after the restart.
    EXPECT_TRUE(stats.storeStats());

    ASSERT_TRUE(start());
    EXPECT_TRUE(KyLocalSteam::get().getUserStats().getStat("RacesWon", wins));
    EXPECT_EQ(wins, 7);
    EXPECT_TRUE(KyLocalSteam::get().getUserStats().getStat("DistanceKm", km));
    EXPECT_FLOAT_EQ(km, 12.5f);
}

TEST_F(SteamServicesTest, UnreadableStatsFileIsKeptAsideNotOverwritten) {
    // Cut off in the middle of "true", as an interrupted write might leave it.
    writeText(statsPath(), "{\"Achievements\": {\"ACH_CHAMPION\": tru");
    ASSERT_TRUE(start());
    EXPECT_TRUE(services->isSignedIn());
    EXPECT_EQ(readText(statsPath().string() + ".bad"), "{\"Achievements\": {\"ACH_CHAMPION\": tru");
    // This unlock writes a new stats file. With the damaged bytes already copied to .bad, nothing
    // is lost by it.
    services->unlockPlatformAchievement("ACH_FIRST_WIN");
    KyJsonContainer doc;
    ASSERT_TRUE(KyJsonReader().loadFromString(doc, readText(statsPath())));
    // A const view, so that looking up ACH_CHAMPION cannot add it to the document. The unlock
    // inside the damaged file is not carried over, hence the false.
    const KyJsonContainer& stored = doc;
    EXPECT_TRUE(stored["Achievements"]["ACH_FIRST_WIN"].asBool());
    EXPECT_FALSE(stored["Achievements"]["ACH_CHAMPION"].asBool());
}

TEST(SteamGamerIdTest, SixteenLowerCaseDigitsWithLeadingZeros) {
    EXPECT_EQ(KySteamGameServicesManager::formatGamerId(0), "0000000000000000");
    EXPECT_EQ(KySteamGameServicesManager::formatGamerId(0xabcull), "0000000000000abc");
    // 76561197960265728 is 0x0110000100000000: a leading zero that padding has to supply, and
    // zeros at the end that have to survive.
    EXPECT_EQ(KySteamGameServicesManager::formatGamerId(76561197960265728ull), "0110000100000000");
    EXPECT_EQ(KySteamGameServicesManager::formatGamerId(~0ull), "ffffffffffffffff");
    uint64_t id = 0;
    // The largest value uses all 64 bits, so parsing through a signed type would fail here.
    EXPECT_TRUE(KySteamGameServicesManager::parseGamerId("ffffffffffffffff", id));
    EXPECT_EQ(id, ~0ull);
}

TEST(SteamSettingsTest, GraphicsLevelsFollowTheFeatureLevel) {
    struct Case {
        int32_t featureLevel;
        int32_t highest, defaultLevel;
    };
    // The highest level makes one step, from Medium to Ultra at 0xa100. The default climbs more
    // gradually: Low up to 0x9200, Medium from 0x9300, High at 0xa100 and Ultra from 0xb000. The
    // values on both sides of each step are listed, so a shifted boundary fails.
    const Case cases[] = {
        {0x9100, KySettingsManager::kMedium, KySettingsManager::kLow},
        {0x9200, KySettingsManager::kMedium, KySettingsManager::kLow},
        {0x9300, KySettingsManager::kMedium, KySettingsManager::kMedium},
        {0xa000, KySettingsManager::kMedium, KySettingsManager::kMedium},
        {0xa100, KySettingsManager::kUltra, KySettingsManager::kHigh},
        {0xb000, KySettingsManager::kUltra, KySettingsManager::kUltra},
        {0xb100, KySettingsManager::kUltra, KySettingsManager::kUltra},
    };
    for (const Case& c : cases) {
        KySteamSettingsManager* settings = KySteamSettingsManager::create();
        ASSERT_TRUE(settings->init(c.featureLevel));
        EXPECT_EQ(settings->getPlatformName(), "Desktop");
        EXPECT_EQ(settings->getHighestGraphicsLevel(), c.highest) << std::hex << c.featureLevel;
        EXPECT_EQ(settings->getDefaultGraphicsLevel(), c.defaultLevel) << std::hex << c.featureLevel;
        EXPECT_EQ(KySettingsManager::instance(), settings);
        // Each case needs a manager of its own. Unregistering comes before the delete, and the
        // null instance() afterwards shows that the next create() starts from nothing.
        settings->resetInstance();
        delete settings;
        EXPECT_EQ(KySettingsManager::instance(), nullptr);
    }
}

TEST(SteamSettingsTest, LevelChangeClampsAndAppliesTheDesktopPreset) {
    KyJsonContainer config;
    ASSERT_TRUE(KyJsonReader().loadFromString(config, R"({
      "Parameters": [{"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 3, "Step": 1}],
      "Devices": {"Desktop Low": {"Gfx/ShaderLOD": 3}, "Desktop Medium": {"Gfx/ShaderLOD": 2},
                  "Desktop High": {"Gfx/ShaderLOD": 1}, "Desktop Ultra": {"Gfx/ShaderLOD": 0}}})"));
    // The config manager and its presets have to exist before postInit(), which applies the preset
    // of the starting level.
    KyConfigManager* cm = KyConfigManager::create();
    ASSERT_TRUE(cm->initFromData(config, ""));
    KySteamSettingsManager* settings = KySteamSettingsManager::create();
    ASSERT_TRUE(settings->init(0xa100));
    settings->postInit();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kHigh);
    EXPECT_EQ(cm->getInt("Gfx/ShaderLOD"), 1);
    struct Step {
        int32_t asked, stored, lod;
    };
    // 9 is clamped to 3 and gives ShaderLOD 0, -4 is clamped to 0 and gives 3, and 1 is in range,
    // is kept and gives 2, the Medium preset.
    for (const Step& s : {Step{9, 3, 0}, Step{-4, 0, 3}, Step{1, 1, 2}}) {
        settings->setGraphicsLevel(s.asked);
        EXPECT_EQ(settings->getGraphicsLevel(), s.stored) << s.asked;
        EXPECT_EQ(cm->getInt("Gfx/ShaderLOD"), s.lod) << s.asked;
    }
    settings->setGraphicsLevel(KySettingsManager::kUltra);
    settings->applySplitScreenGraphicsLevel(2);
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kUltra);
    EXPECT_EQ(cm->getInt("Gfx/ShaderLOD"), 1) << "two views play one level lower";
    // Taken down in reverse order, the settings manager before the config manager it writes to.
    settings->resetInstance();
    delete settings;
    cm->release();
    cm->resetInstance();
    delete cm;
}

TEST(SteamCommunityTest, PagesOpenInTheOverlayWithinTheAddressLimit) {
    KySteamSys* sys = KySteamSys::create();
    std::vector<std::string> lines;
    // Only what the overlay opens is kept: an address over the limit is
    // logged as not opened.
    const int listener = sys->addLogListener([&](const char* text) {
        // 14 is the length of "Steam overlay:", so the rest of the line is free to vary.
        if (std::strncmp(text, "Steam overlay:", 14) == 0) lines.push_back(text);
    });
    KySteamCommunityManager* community = KySteamCommunityManager::create();
    // The first address is the page rateGame() opens and the second is the Twitter page, with %s
    // replaced by the name. The Facebook call finds an empty template and opens nothing.
    community->setPageTemplates({"https://games.example/ostrel", "https://social.example/%s", "", ""});
    community->showTwitterPage("ostrel");
    community->showFacebookPage("ignored: no template");
    community->rateGame();
    community->showTwitterPage(std::string(300, 'x'));
    // Two of the four calls leave a line: the one without a template and the one with the name of
    // 300 characters do not.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Steam overlay: web page https://social.example/ostrel\n");
    EXPECT_EQ(lines[1], "Steam overlay: web page https://games.example/ostrel\n");
    community->resetInstance();
    delete community;
    // The listener holds a reference to the local lines, so it is removed before that vector goes
    // out of scope.
    sys->removeLogListener(listener);
    sys->resetInstance();
    delete sys;
}
}  // namespace
