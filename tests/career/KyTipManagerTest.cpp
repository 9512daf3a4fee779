// Tips: the highest priority first among the tips not shown, a random one
// among equals, each once unless it repeats on purpose; the message box's
// texts, the game paused while it is open, and the hide button turning
// tips off for good.
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyTipManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// A hook stands in for the message box: it records the type and texts in boxes and keeps the
// callback in close, so a test plays the user by calling close with "OnA" or "OnB".
class TipManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ticks.create()->init();
        storage.create()->init();
        tips.create();
        ASSERT_TRUE(tips->init());
        tips->setDatabase(parse(R"({"Tips": {
            "Boost": {"Priority": 5, "StringID": "Tip_Boost"},
            "Later": {"Priority": 2, "StringID": "Tip_Later"},
            "Stunts": {"Priority": 5, "StringID": "Tip_Stunts"},
            "Never": {"Priority": -1, "StringID": "Tip_Never"}}})"));
        KyTipManager::hooks().showMessageBox = [this](const char* type, const std::map<std::string, std::string>& p,
                                                      KyTipManager::CloseCallback onClose) {
            boxes.push_back({type, p});
            close = std::move(onClose);
            // The id is the number of boxes so far, so the first is 1. It must not be 0, which
            // getBoxId gives when no box is open.
            return int32_t(boxes.size());
        };
    }
    // The hook is shared and captures this fixture. Left in place, it would be called on a
    // destroyed object by the next test that shows a tip.
    void TearDown() override { KyTipManager::hooks().showMessageBox = nullptr; }
    // Shows a tip and closes its box with `result`; the body's string id.
    std::string showAndClose(const char* result = "OnA") {
        const size_t before = boxes.size();
        // An empty string tells the caller that no tip was shown, and no box is closed in that
        // case.
        if (!tips->showTip()) return std::string();
        EXPECT_EQ(boxes.size(), before + 1);
        close(result);
        return boxes.back().params["MB_BODY"];
    }

    struct Box {
        std::string type;
        std::map<std::string, std::string> params;
    };
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyTipManager> tips;
    std::vector<Box> boxes;
    KyTipManager::CloseCallback close;
};

TEST_F(TipManagerTest, BothTopTipsComeBeforeTheLowerOneAndNoneComesTwice) {
    const std::string first = showAndClose(), second = showAndClose();
    // Both tips have priority 5 and the choice between them is random, so the pair is compared as
    // a set and not in order.
    EXPECT_EQ((std::set<std::string>{first, second}), (std::set<std::string>{"Tip_Boost", "Tip_Stunts"}));
    EXPECT_EQ(showAndClose(), "Tip_Later");
    EXPECT_EQ(showAndClose(), "") << "every tip shown; the negative one never";
    const Box& box = boxes.front();
    EXPECT_EQ(box.type, "SimpleAB");
    EXPECT_EQ(box.params, (std::map<std::string, std::string>{{"MB_HEADING", "Tip_Heading"},
                                                              {"MB_BODY", first},
                                                              {"MB_BUTTON_A", "Common_OK"},
                                                              {"MB_BUTTON_B", "Tip_Hide"}}));
    // The shown marks lie in the shared storage under the tip's key in the database, "Later", not
    // under its string id.
    EXPECT_TRUE(storage->getSharedData()["Tips"]["Shown"]["Later"].asBool());
}

TEST_F(TipManagerTest, TheGameStaysPausedWhileTheBoxIsOpenAndHidingEndsTips) {
    ASSERT_TRUE(tips->showTip());
    EXPECT_EQ(ticks->getPauseRequestCount(), 1);
    EXPECT_EQ(tips->getOpenCount(), 1);
    close("OnB");
    // Pauses are counted requests, so every tip shown must take back exactly one when it closes,
    // whichever button was pressed.
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    EXPECT_EQ(tips->getOpenCount(), 0);
    EXPECT_TRUE(tips->areTipsDisabled());
    EXPECT_FALSE(tips->showTip()) << "hidden for good";
    // Hiding is a stored flag and nothing more: with it cleared, the tips not yet shown come up
    // again.
    storage->getSharedData()["Tips"]["Disabled"].putValue(false);
    EXPECT_TRUE(tips->showTip());
    close("OnA");
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
}

TEST_F(TipManagerTest, ARepeatingTipComesBackAndTheChoiceFollowsTheRandomValue) {
    tips->setDatabase(parse(R"({"Tips": {"Again": {"Priority": 1, "StringID": "Tip_Again", "CustomRepeat": true},
                                         "Once": {"Priority": 0, "StringID": "Tip_Once"}}})"));
    // "Again" has the higher priority and is not used up by being shown, so "Once" with priority 0
    // never gets its turn.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(showAndClose(), "Tip_Again") << i;

    const KyJsonContainer db = parse(R"({"A": {"Priority": 3}, "B": {"Priority": 3}, "C": {"Priority": 1}})");
    const KyJsonContainer none;
    std::set<std::string> picked;
    // A and B tie at priority 3 and split the range from 0 to 1 between them, so the values on
    // both sides of 0.5 bring up both. C with priority 1 is never drawn while they remain.
    for (float r : {0.0f, 0.49f, 0.51f, 0.999f}) picked.insert(KyTipManager::chooseTip(db, none, r));
    EXPECT_EQ(picked, (std::set<std::string>{"A", "B"}));
    // With A and B marked as shown the top priority falls to 1, and C is the only tip left.
    EXPECT_EQ(KyTipManager::chooseTip(db, parse(R"({"Shown": {"A": true, "B": true}})"), 0.5f), "C");
    // An array has no named tips, so the result is the empty string, which stands for no tip.
    EXPECT_EQ(KyTipManager::chooseTip(parse("[1, 2]"), none, 0.5f), "");
}

TEST(TipManager, WithoutADatabaseOrABoxNoTipShows) {
    KyScopedComponent<KyStorageManager> storage(std::in_place);
    // This test does not use the fixture, so there is no box hook and no tick manager. The storage
    // is still created, because the shown marks are read from it.
    KyScopedComponent<KyTipManager> tips(std::in_place);
    ASSERT_TRUE(tips->init()) << "no asset factory: tips are off, init still succeeds";
    EXPECT_FALSE(tips->showTip());
    tips->setDatabase(parse(R"({"Tips": {"Boost": {"Priority": 5, "StringID": "Tip_Boost"}}})"));
    // A tip is marked only when its box really opened. Marking it earlier would use it up without
    // anyone having seen it.
    EXPECT_FALSE(tips->showTip()) << "no pop-up manager to show it in";
    EXPECT_FALSE(storage->getSharedData()["Tips"]["Shown"]["Boost"].asBool()) << "nothing shown, nothing marked";
}

TEST_F(TipManagerTest, ClosingTheTipFromTheGameAnswersItOnce) {
    ASSERT_TRUE(tips->showTip());
    EXPECT_EQ(tips->getBoxId(), 1);
    // The result is handled as if the box had answered, so "OnB" also turns the tips off and the
    // pause is taken back.
    tips->closeTip("OnB");
    EXPECT_EQ(tips->getBoxId(), 0);
    EXPECT_EQ(tips->getOpenCount(), 0);
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    EXPECT_TRUE(tips->areTipsDisabled());
    // The box's own late answer changes nothing more.
    storage->getSharedData()["Tips"]["Disabled"].putValue(false);
    // This is the callback kept from the opened box. If it were handled a second time, it would
    // set the flag that was just cleared and take back a pause that no longer exists.
    close("OnB");
    EXPECT_FALSE(tips->areTipsDisabled());
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    tips->closeTip("OnA");  // nothing open
    EXPECT_EQ(tips->getOpenCount(), 0);
}
