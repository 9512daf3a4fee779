// The title sequence on a content root of title screens: the screens an
// edition shows in a country, each faded in, held and faded out through the
// fade manager, "OnNextScreen" ending a hold early (and forgotten outside
// one), a screen that cannot be built ending the sequence, and the front
// end after the last.
#include "KyAssetFactory.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyStartupParams.h"
#include "KySys.h"
#include "KyGameContentRoot.h"
#include "KyGameUtil.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyPosixFile.h"
#include "KyProjectManager.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"
#include "KyTitleSequenceGameMode.h"
#include "KyUITestEntityTypes.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr float kTitleFrame = 0.1f;

// A system service in a chosen country, on a clock that stands still.
class TitleTestSys final : public KySys {
public:
    explicit TitleTestSys(const char* country) {
        initClock();
        m_country = country;
    }
    uint64_t getPerformanceCounter() const override { return 1000000000ull; }
    void resetInstance() override {}
    const char* getComponentName() const override { return "TitleTestSys"; }
};

// The logo screen and the rating screen, each a bare UI screen.
struct TitleContent : KyGameContentRoot {
    explicit TitleContent(bool withRating) : KyGameContentRoot("kytitle", {"EntityFactoryDB"}, {}) {
        std::filesystem::create_directories(root + "Projects/Screens");
        const char* screen = R"({"RootEntity": {"type": "KyUIScreenEntity"}})";
        write("Projects/Screens/TitleTallowin.kyprj", screen);
        std::string list = R"({"Screens/TitleTallowin": {"File": "Projects/Screens/TitleTallowin.kyprj"})";
        if (withRating) {
            write("Projects/Screens/TitleRating_ESRB.kyprj", screen);
            list += R"(, "Screens/TitleRating_ESRB": {"File": "Projects/Screens/TitleRating_ESRB.kyprj"})";
        }
        write("Data/AssetLists/Projects.json", list + "}");
    }
};
}  // namespace

TEST(TitleSequenceQueue, TheEditionAndTheCountryChooseTheScreens) {
    using Queue = std::deque<std::string>;
    const Queue rating = {"Screens/TitleRating_ESRB"};
    const Queue logo = {"Screens/TitleTallowin"};
    const Queue both = {"Screens/TitleRating_ESRB", "Screens/TitleTallowin"};
    struct Case {
        const char* sku;
        const char* country;
        Queue screens;
    };
    const Case cases[] = {
        {"Steam", "US", logo}, {"Steam", "FR", logo}, {"Steam", "", logo}, {"Xb1", "CA", both},
        {"Xb1", "DE", logo},   {"Ps4", "FR", {}},     {"Ps4", "MX", rating}, {"Win10", "US", logo},
        {"Full", "US", logo},  {"Editor", "US", {}}, {"", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyTitleSequenceGameMode::buildScreenQueue(c.sku, c.country), c.screens) << c.sku << " " << c.country;
}

class TitleSequenceTest : public ::testing::Test {
protected:
    // SKU "Xb1" in `country`; "TitleSequence" times from `times` (JSON, or
    // null for no section).
    void start(const char* country, const char* times) {
        ASSERT_FALSE(content.root.empty());
        sys = std::make_unique<TitleTestSys>(country);
        file.create()->init(content.root, "");
        ticks.create()->init();
        events.create();
        factory.create();
        ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Xb1"));
        entities.create();
        entities->init();
        registerUITestEntityTypes(*entities);
        util.create()->init();
        KyJsonContainer constants;
        ASSERT_TRUE(KyJsonReader().loadFromString(constants, times ? times : "{}"));
        ASSERT_TRUE(util->setDatabase("ConstantDB", constants));
        fade.create()->init();
        projects.create()->init();
        KyLaunchOptions::current().set("Menus", "On");
        mode = std::make_unique<KyTitleSequenceGameMode>();
        ASSERT_TRUE(mode->enter());
    }
    void TearDown() override {
        if (mode) mode->exit();
        mode.reset();
        KyLaunchOptions::current() = KyLaunchOptions();
    }
    // One frame: the fade moves, the mode ticks; the next mode's name.
    std::string frame() {
        fade->advance(kTitleFrame);
        return mode->tick(kTitleFrame);
    }
    // Frames until the mode is in `state` (at most `limit`); how many.
    int framesUntil(const char* state, int limit = 100) {
        int n = 0;
        while (n < limit && !mode->getStateMachine().isInState(state)) {
            frame();
            ++n;
        }
        return n;
    }
    void touch() { events->broadcast("OnNextScreen", KyParams()); }
    std::string state() const {
        const KyFSM::KyState* s = mode->getStateMachine().getCurrentState();
        return s ? s->name : "";
    }

    std::unique_ptr<TitleTestSys> sys;
    TitleContent content{true};
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyFadeManager> fade;
    KyScopedComponent<KyProjectManager> projects;
    std::unique_ptr<KyTitleSequenceGameMode> mode;
};

TEST_F(TitleSequenceTest, EachScreenFadesInWaitsAndFadesOutThenTheFrontEnd) {
    start("CA", R"({"TitleSequence": {"FadeTime": 0.5, "WaitTime": 2.0}})");
    EXPECT_FLOAT_EQ(mode->getFadeTime(), 0.5f);
    EXPECT_FLOAT_EQ(mode->getWaitTime(), 2.0f);
    std::vector<std::string> shown;
    std::string next;
    int frames = 0;
    for (; frames < 200 && next.empty(); ++frames) {
        if (mode->getScreen().isLoaded() && (shown.empty() || shown.back() != mode->getScreen().getName()))
            shown.push_back(mode->getScreen().getName());
        next = frame();
    }
    EXPECT_EQ(next, "FrontEnd");
    EXPECT_EQ(shown, (std::vector<std::string>{"Screens/TitleRating_ESRB", "Screens/TitleTallowin"}));
    // Two screens of 0.5 + 2 + 0.5 s, and a frame or two between the states.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 75);
    EXPECT_FLOAT_EQ(fade->getAmount(), 1.0f) << "the last screen faded out";
    mode->exit();
    EXPECT_LT(fade->getRate(), 0.0f) << "the front end fades in from black";
}

TEST_F(TitleSequenceTest, NextScreenEndsAWaitEarlyAndIsForgottenDuringAFadeOut) {
    start("US", R"({"TitleSequence": {"FadeTime": 0.5, "WaitTime": 2.0}})");
    ASSERT_LT(framesUntil("Wait"), 100);
    EXPECT_EQ(mode->getScreen().getName(), "Screens/TitleRating_ESRB");
    frame();
    touch();
    // Seen at the next tick of Wait, acted on at the evaluation after it.
    frame();
    EXPECT_EQ(state(), "Wait");
    frame();
    EXPECT_EQ(state(), "FadeOut");
    // A touch while fading out does not shorten the next screen's wait.
    touch();
    ASSERT_LT(framesUntil("Wait"), 100);
    EXPECT_EQ(mode->getScreen().getName(), "Screens/TitleTallowin");
    const int waited = framesUntil("FadeOut");
    EXPECT_GE(waited, 20) << "the whole wait of 2 s";
    EXPECT_LE(waited, 22);
}

TEST_F(TitleSequenceTest, WithoutTimesEachScreenLeavesItsWaitAfterOneTick) {
    start("FR", nullptr);
    EXPECT_EQ(mode->getFadeTime(), 0.0f);
    // "Xb1" outside North America: the logo only.
    EXPECT_EQ(mode->getScreen().getName(), "Screens/TitleTallowin");
    EXPECT_TRUE(mode->getScreenQueue().empty());
    std::string next;
    int frames = 0;
    for (; frames < 20 && next.empty(); ++frames) next = frame();
    EXPECT_EQ(next, "FrontEnd");
    EXPECT_LE(frames, 6);
}

TEST_F(TitleSequenceTest, ARunThatStartsItsRaceByItselfShowsNoTitles) {
    start("US", R"({"TitleSequence": {"FadeTime": 0.5, "WaitTime": 2.0}})");
    mode->exit();
    KyLaunchOptions::current().set("Menus", "Off");
    mode = std::make_unique<KyTitleSequenceGameMode>();
    ASSERT_TRUE(mode->enter());
    EXPECT_EQ(frame(), "FrontEnd");
    fade->startFadeOut(0.0f);  // black, as the expansion-file mode leaves it
    mode->exit();
    EXPECT_EQ(fade->getAmount(), 0.0f) << "no title shown: clear at once";
}

TEST_F(TitleSequenceTest, AScreenThatCannotBeBuiltEndsTheSequenceAtOnce) {
    std::filesystem::remove(content.root + "Projects/Screens/TitleRating_ESRB.kyprj");
    start("MX", R"({"TitleSequence": {"FadeTime": 0.5, "WaitTime": 2.0}})");
    EXPECT_EQ(frame(), "FrontEnd") << "the logo after it is skipped too";
    EXPECT_FALSE(mode->getScreen().isLoaded());
}
