// The screen stack as the actions drive it through the front end, the race
// flow actions' parameters and order, the tutorial HUD's delayed event,
// input switched off inside one project only, and web pages limited to
// http(s) addresses.
#include "KyCommunityManager.h"
#include "KyContainerEntity.h"
#include "KyDisableInputUIAction.h"
#include "KyEndActionGameUIAction.h"
#include "KyEnableInputUIAction.h"
#include "KyEventMap.h"
#include "KyFrameManagers.h"
#include "KyFrontEndGameMode.h"
#include "KyGameUtil.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPauseActionGameUIAction.h"
#include "KyPopScreenUIAction.h"
#include "KyPushScreenUIAction.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySetScreenStackUIAction.h"
#include "KySetScreenUIAction.h"
#include "KyShowTutorialHUDUIAction.h"
#include "KyShowWebPageUIAction.h"
#include "KyShowTwitterPageUIAction.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {
// Starts an action through the plug a script would use. The entity must have a script component,
// as the pointer is used unchecked.
void trigger(KyEntity& action) { action.getComponent<KyScriptComponent>()->fire("Trigger"); }

// The value is JSON text, so a string needs quotes of its own inside the literal. A missing
// property ends this helper with a failure, while the calling test goes on.
void screenSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// Ticks a front end until it runs its screen with nothing pending.
void settle(KyFrontEndGameMode& mode) {
    // Being in "Run" is not enough: right after an action the mode can still be there with the
    // next screen waiting, so both conditions are tested. The limit of 20 ticks turns a front end
    // that never settles into a failure instead of an endless loop.
    for (int i = 0; i < 20; ++i) {
        mode.tick(0.0f);
        if (mode.getStateMachine().isInState("Run") && mode.getNextScreen().empty()) return;
    }
    ADD_FAILURE() << "the front end did not settle";
}

struct ScreenStackTest : ::testing::Test {
    void SetUp() override {
        util->setDatabase("ConstantDB", parse(R"({"ScreenStacks": {
            "Title": ["Screens/Title"], "MainMenu": ["Screens/MainMenu"],
            "Deep": ["Screens/A", "Screens/B", "Screens/C"], "Empty": []}})"));
        // The switch is static and outlives the test, so it is turned off before enter() and back
        // on in TearDown.
        KyFrontEndGameMode::setQuickRaceOnFirstVisit(false);
        ASSERT_TRUE(frontEnd.enter());
        settle(frontEnd);
    }
    void TearDown() override {
        frontEnd.exit();
        KyFrontEndGameMode::setQuickRaceOnFirstVisit(true);
    }
    // Fires the action and lets the front end swap screens.
    void run(KyEntity& action) {
        trigger(action);
        settle(frontEnd);
    }
    // run() settles the front end before the local action is destroyed at the end of this method.
    void show(const char* screen) {
        KySetScreenUIAction set;
        set.setScreen(screen);
        run(set);
    }
    const std::deque<std::string>& stack() { return util->getScreenStack(); }

    // The front end is declared last and so destroyed first, while the managers, the storage and
    // the utility it works with still exist.
    KyFrameManagers managers;
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyFrontEndGameMode frontEnd;
};
}  // namespace

TEST_F(ScreenStackTest, PopOnAnEmptyStackChangesNothingAndAPopReturnsToWhereThePushWasMade) {
    // Setting a screen leaves nothing to return to. Had show() put the title screen on the stack,
    // the pop below would have gone back to it.
    show("Screens/MainMenu");
    KyPopScreenUIAction pop;
    run(pop);
    EXPECT_EQ(frontEnd.getCurrentScreen(), "Screens/MainMenu");
    EXPECT_TRUE(stack().empty());
    EXPECT_TRUE(frontEnd.getNextScreen().empty());

    KyPushScreenUIAction push;
    push.setScreen("Screens/Settings");
    run(push);
    EXPECT_EQ(frontEnd.getCurrentScreen(), "Screens/Settings");
    // The stack holds the screens to return to, not the one on display: Settings is shown, and
    // MainMenu waits on the stack.
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_EQ(stack().back(), "Screens/MainMenu");
    // Now MainMenu and Settings are on the stack with Controls on display. The two pops take the
    // latest first, Settings and then MainMenu.
    push.setScreen("Screens/Controls");
    run(push);
    run(pop);
    EXPECT_EQ(frontEnd.getCurrentScreen(), "Screens/Settings");
    run(pop);
    EXPECT_EQ(frontEnd.getCurrentScreen(), "Screens/MainMenu");
    EXPECT_TRUE(stack().empty());
}

TEST_F(ScreenStackTest, ANamedStackAppliedTwiceLeavesTheSameStack) {
    KySetScreenStackUIAction deep;
    deep.setStack("Deep");
    // The last name of "Deep" is shown and the ones before it go onto the stack. The second round
    // starts with A and B already there, so an action that added to the stack would leave four
    // entries.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        run(deep);
        EXPECT_EQ(frontEnd.getCurrentScreen(), "Screens/C");
        EXPECT_EQ(stack(), (std::deque<std::string>{"Screens/A", "Screens/B"}));
    }
    // A missing or empty stack empties the stack and keeps the screen.
    for (const char* name : {"Nowhere", "Empty"}) {
        SCOPED_TRACE(name);
        // Applied again before each name, so that there are two entries to clear. Otherwise
        // "Empty" would start from a stack that "Nowhere" had already emptied.
        run(deep);
        KySetScreenStackUIAction other;
        other.setStack(name);
        run(other);
        EXPECT_TRUE(stack().empty());
        EXPECT_EQ(frontEnd.getCurrentScreen(), "Screens/C");
    }
}

TEST_F(ScreenStackTest, TheFrontEndOpensTheStackTheRaceLeftOrTheTitle) {
    // The end action writes the stack before the race hears the end.
    std::string seenAtEnd;
    KyEventMap race;
    // The handler reads the data while the event is being delivered, which proves the order. A
    // check after trigger() would pass even if the stack were written last.
    race.registerHandler("OnEndActionGame", [&](const KyParams&) {
        const KyJsonContainer& data = storage->getGameData();
        // The type is looked at before asString(), so an entry that is not there yet is reported
        // as "(none)".
        seenAtEnd = data["InitialScreenStack"].getType() == KyJsonContainer::kString
                        ? data["InitialScreenStack"].asString()
                        : "(none)";
    });
    KyEndActionGameUIAction end;
    end.setStack("MainMenu");
    trigger(end);
    EXPECT_EQ(seenAtEnd, "MainMenu");

    {
        // This front end uses up the entry that the end action wrote and removes it from the game
        // data. The one created after the block finds none and opens the title stack.
        KyFrontEndGameMode menus;
        ASSERT_TRUE(menus.enter());
        settle(menus);
        EXPECT_EQ(menus.getCurrentScreen(), "Screens/MainMenu");
        EXPECT_FALSE(static_cast<const KyJsonContainer&>(storage->getGameData()).hasMember("InitialScreenStack"))
            << "the entry is used once";
        menus.exit();
    }
    KyFrontEndGameMode plain;
    ASSERT_TRUE(plain.enter());
    settle(plain);
    EXPECT_EQ(plain.getCurrentScreen(), "Screens/Title");
    plain.exit();
}

TEST(UIActions, PauseSendsTheScreenAndTwoFlagsThatDefaultToTrue) {
    KyFrameManagers managers;
    std::vector<std::string> heard;
    KyEventMap race;
    race.registerHandler("OnPauseActionGame", [&](const KyParams& p) {
        KyParams::KyAccessor in(p);
        // Reads the parameters in the order they were sent, a string and then two bools. A wrong
        // type adds a question mark, so a failing comparison shows which parameter was off.
        std::string line = in.verifyNextType(KyParams::kString) ? in.getString() : "?";
        for (int i = 0; i < 2; ++i)
            line += in.verifyNextType(KyParams::kBool) ? (in.getBool() ? " true" : " false") : " ?";
        // A further bool would add " more", which catches an action that sends three flags.
        line += in.peekType() == 0 || !in.verifyNextType(KyParams::kBool) ? "" : " more";
        heard.push_back(line);
    });
    KyPauseActionGameUIAction pause;
    // The first trigger comes before any property is set and so sends the defaults. For the
    // second, "Fade" is false and the line ends in "true false", which makes it the second of the
    // two flags.
    trigger(pause);
    screenSet(pause, "Screen", "\"Screens/PauseOptions\"");
    screenSet(pause, "Fade", "false");
    trigger(pause);
    EXPECT_EQ(heard, (std::vector<std::string>{" true true", "Screens/PauseOptions true false"}));
}

TEST(UIActions, TheTutorialHudIsLoadedAtOnceAndShownOnTheNextEventTick) {
    KyFrameManagers managers;
    std::vector<std::string> heard;
    KyEventMap tutorial;
    for (const char* name : {"LoadTutorialHUD", "ShowTutorialHUD"})
        tutorial.registerHandler(name, [&heard, name](const KyParams& p) {
            heard.push_back(std::string(name) + " " + KyParams::KyAccessor(p).getString());
        });
    KyShowTutorialHUDUIAction show;
    show.setProject("HUD/Tutorial_Boost");
    // The load request goes out during postLoad, so the project has to be set before it.
    show.postLoad();
    EXPECT_EQ(heard, std::vector<std::string>{"LoadTutorialHUD HUD/Tutorial_Boost"});
    managers.em->broadcast("OnTutorialLoad", KyParams());
    EXPECT_EQ(heard.size(), 2u) << "loaded again for the tutorial that loads";
    trigger(show);
    EXPECT_EQ(heard.size(), 2u) << "not shown before the event tick";
    // A tick of 0 seconds is enough, so the event waits for the next tick and not for time to
    // pass. The second tick below shows that a delivered event has left the queue.
    managers.em->tickDelayedEvents(0.0f);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard.back(), "ShowTutorialHUD HUD/Tutorial_Boost");
    managers.em->tickDelayedEvents(0.0f);
    EXPECT_EQ(heard.size(), 3u) << "once";
}

TEST(UIActions, DisableInputReachesOnlyTheRootOfItsOwnProject) {
    KyFrameManagers managers;
    int own = 0, other = 0, enabled = 0;
    KyContainerEntity* ownRoot = new KyContainerEntity();
    KyContainerEntity* otherRoot = new KyContainerEntity();
    // Each root has a counter in its own event map, so the counts tell which project an action has
    // reached.
    ownRoot->getEventMap().registerHandler("DisableInput", [&](const KyParams&) { ++own; });
    ownRoot->getEventMap().registerHandler("EnableInput", [&](const KyParams&) { ++enabled; });
    otherRoot->getEventMap().registerHandler("DisableInput", [&](const KyParams&) { ++other; });
    KyDisableInputUIAction* disable = new KyDisableInputUIAction();
    KyEnableInputUIAction* enable = new KyEnableInputUIAction();
    // The group puts the actions two levels below the root, so reaching the direct parent would
    // not be enough for the counters to move.
    KyContainerEntity* group = new KyContainerEntity();
    ownRoot->addChild(group);
    group->addChild(disable);
    group->addChild(enable);
    trigger(*disable);
    trigger(*enable);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(other, 0) << "no broadcast";
    ownRoot->removeRef();
    otherRoot->removeRef();
}

namespace {
// Records addresses instead of opening them. The override checks nothing itself, so whatever lands
// in opened has passed the check made before the call.
struct RecordingCommunity : KyCommunityManager {
    void showWebPage(const std::string& address) override { opened.push_back(address); }
    void resetInstance() override {}
    const char* getComponentName() const override { return "RecordingCommunity"; }
    std::vector<std::string> opened;
};
}  // namespace

TEST(UIActions, OnlyHttpAddressesAreHandedOnToTheWebPage) {
    // The scheme is matched without regard to case, so the upper-case one passes. A scheme with
    // nothing after it is refused, and so is an address with a space or a line break, even at its
    // very end.
    const struct {
        const char* address;
        bool passed;
    } cases[] = {
        {"https://example.org/boats", true},  {"HTTP://example.org", true},
        {"http://", false},                    {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},       {"steam://run/1", false},
        {"https://exa mple.org", false},      {"https://example.org/\n", false},
        {"", false},                          {"ftp://example.org", false},
    };
    // The object is not handed to the actions: creating it is enough for them to find it as the
    // community manager.
    RecordingCommunity community;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Cleared for each case, so that the expected size is 1 or 0 and does not depend on the
        // cases before.
        community.opened.clear();
        KyShowWebPageUIAction page;
        // The address is stored as a string value instead of being parsed as JSON text, so the
        // line break in one of the cases needs no escaping.
        KyJsonContainer url;
        url.putValue(c.address);
        page.findProperty("URL")->setValue(url, false);
        trigger(page);
        EXPECT_EQ(community.opened.size(), c.passed ? 1u : 0u);
    }
    // Pages built from a template are checked the same way.
    KyCommunityManager::PageTemplates templates;
    // The user name takes the place of %s, and the check applies to the finished address.
    templates.twitter = "https://social.example/%s";
    community.setPageTemplates(templates);
    community.opened.clear();
    KyShowTwitterPageUIAction twitter;
    KyJsonContainer user;
    user.putValue("boats");
    twitter.findProperty("User Name")->setValue(user, false);
    trigger(twitter);
    EXPECT_EQ(community.opened, std::vector<std::string>{"https://social.example/boats"});
    templates.twitter = "file:///%s";
    community.setPageTemplates(templates);
    trigger(twitter);
    // opened was not cleared after the page before, so a size of 1 means that the address from the
    // file template added nothing.
    EXPECT_EQ(community.opened.size(), 1u);
    // The 8 characters of the scheme and 300 letters contain no space or line break, yet they are
    // refused, so a web scheme with plain letters after it does not pass in every case.
    EXPECT_FALSE(KyCommunityManager::isWebAddress(std::string("https://") + std::string(300, 'a')));
}
