// The control method follows the device used last: keys, pads (buttons and
// sticks beyond half way), the queued change events, the mapping set, and
// the disconnect warning for the pad in use.
#include "KyControlMethodManager.h"
#include "KyEventManager.h"
#include "KyFakeSys.h"
#include "KyGamePad.h"
#include "KyInputManager.h"
#include "KyParams.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
// Simulated pads stand in for the real ones, and the tests set their buttons and axes by hand
// before running a frame. A frame first lets the manager read the pads and then fires the queued
// events, which append the new method to a list. Message boxes are caught by a hook that stores
// their text and close callback, so a test can answer them itself. Time comes from the simulated
// system, which lets idle spells of seconds pass at once.
class KyControlTestPads final : public KyGamePad {
public:
    struct Pad final : KyController {
        void vibrate(int32_t, float) override {}
    };
    KyControlTestPads() {
        // Registered here and cleared in the destructor, so the global pad instance does not point
        // at a destroyed fixture.
        setInstance(this);
        for (Pad& p : pads) {
            p.connected = true;
            p.isGamePad = 1;
            p.axes.assign(2, 0.0f);
        }
    }
    ~KyControlTestPads() override { setInstance(nullptr); }
    KyController* getController(int32_t index) override {
        return index >= 0 && index < kControllerCount ? &pads[size_t(index)] : nullptr;
    }
    void resetInstance() override {}
    const char* getComponentName() const override { return "KyControlTestPads"; }
    Pad pads[kControllerCount];
};

class ControlMethodTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the manager's init, because the tests expect the keyboard as the method from
        // the start.
        sys.keyboardPresent = true;
        KyControlMethodManager::hooks().showMessageBox =
            [this](const char* type, const std::map<std::string, std::string>& params,
                   KyControlMethodManager::CloseCallback onClose) {
                // The lookup with at() throws if a box comes without a body text, so a missing
                // parameter cannot pass unnoticed.
                boxes.push_back(std::string(type) + " " + params.at("MB_BODY"));
                // Kept so that a test decides when the box closes.
                close = std::move(onClose);
                return int32_t(boxes.size());
            };
        changed.registerHandler("OnControlMethodChanged", [this](const KyParams&) {
            // The method is read when the event fires, not when it was queued.
            methods.push_back(manager->getControlMethod());
        });
        manager.create();
        ASSERT_TRUE(manager->init());
    }
    // The hook captures this fixture, so it has to go before the fixture does.
    void TearDown() override { KyControlMethodManager::hooks() = {}; }
    // One frame: the pads are read, then the queued events fire.
    void frame() {
        // The order matters: a change found in this tick is queued, and the next call delivers it
        // within the same frame.
        manager->tick(0.0f);
        events->tickDelayedEvents(0.0f);
    }

    KyFakeSys sys;
    KyControlTestPads pads;
    KyScopedComponent<KyTickManager> ticks{std::in_place};
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyInputManager> input{std::in_place};
    // Left empty until SetUp, when the hook and the listener are in place. Members are destroyed
    // in reverse order, so the manager goes before the input, events and pads it works with.
    KyScopedComponent<KyControlMethodManager> manager;
    KyEventMap changed;
    std::vector<int32_t> methods;
    std::vector<std::string> boxes;
    KyControlMethodManager::CloseCallback close;
};

TEST_F(ControlMethodTest, KeysAndPadsSwitchTheMethodAndEachChangeIsAnnouncedOnce) {
    EXPECT_EQ(manager->getControlMethod(), KyControlMethodManager::kKeyboard) << "a keyboard is present";
    EXPECT_EQ(input->getActiveMapping(), KyInputManager::kKeyboardSet);
    manager->onKeyPressed(11);
    frame();
    EXPECT_TRUE(methods.empty()) << "already the keyboard";

    pads.pads[2].buttons = 1;
    frame();
    // Released before the key press, or the next frame would see pad activity again and add
    // another change.
    pads.pads[2].buttons = 0;
    EXPECT_EQ(input->getActiveMapping(), KyInputManager::kGamePadSet);
    EXPECT_TRUE(manager->wasGamePadSeen());
    EXPECT_EQ(manager->getLastPad(), 2);
    manager->onKeyPressed(11);
    frame();
    // 0 is the pad and 1 the keyboard, one entry for each real change.
    EXPECT_EQ(methods, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(input->getActiveMapping(), KyInputManager::kKeyboardSet);
}

TEST_F(ControlMethodTest, AStickCountsOnlyBeyondHalfWay) {
    // Exactly half way in either direction does not count, so the comparison is strict on the
    // absolute value.
    pads.pads[1].axes[0] = 0.5f;
    pads.pads[3].axes[1] = -0.5f;
    frame();
    EXPECT_EQ(manager->getControlMethod(), KyControlMethodManager::kKeyboard);
    pads.pads[1].axes[0] = 0.51f;
    sys.setTime(4.0);
    frame();
    EXPECT_EQ(manager->getControlMethod(), KyControlMethodManager::kGamePad);
    EXPECT_EQ(manager->getLastPad(), 1);
    EXPECT_DOUBLE_EQ(manager->getActivityTime(1), 4.0);
    // Takes pad 1 out, as its stick is still at 0.51, and leaves pad 4 as the source of activity.
    pads.pads[1].connected = false;
    pads.pads[4].axes[0] = -0.9f;
    frame();
    EXPECT_EQ(manager->getLastPad(), 4) << "activity at method 0 moves only the last pad";
    EXPECT_EQ(methods, (std::vector<int32_t>{0}));
}

TEST_F(ControlMethodTest, ADisconnectWarnsOnlyForThePadInUse) {
    manager->onGamePadDisconnected(0);
    EXPECT_TRUE(boxes.empty()) << "the keyboard is in use";

    sys.setTime(0.0);
    pads.pads[5].buttons = 1;  // pad 5: used at 0 s
    frame();
    pads.pads[5].buttons = 0;
    sys.setTime(9.0);
    pads.pads[6].buttons = 1;  // pad 6: the last pad, at 9 s
    frame();
    pads.pads[6].buttons = 0;
    sys.setTime(12.0);
    manager->onGamePadDisconnected(5);
    EXPECT_TRUE(boxes.empty()) << "another pad idle for 12 s";
    // Pad 6 is the last pad used, so its loss warns.
    manager->onGamePadDisconnected(6);
    ASSERT_EQ(boxes, (std::vector<std::string>{"SimpleA GamePadDisconnected_Body"}));
    EXPECT_TRUE(manager->isMessageBoxOpen());
    manager->onGamePadDisconnected(6);
    EXPECT_EQ(boxes.size(), 1u) << "one box at a time";
    // Closing through the stored callback clears the open state, without which the next warning
    // would be held back.
    close("OnA");
    EXPECT_FALSE(manager->isMessageBoxOpen());

    // Another pad used 3 s ago warns too; the event carries the pad index.
    pads.pads[5].buttons = 1;
    frame();
    pads.pads[5].buttons = 0;
    // Pad 6 is used after pad 5 so that it is the last pad again. Pad 5 is then merely another
    // pad, used at 12 s and lost at 15 s.
    pads.pads[6].buttons = 1;
    frame();
    pads.pads[6].buttons = 0;
    sys.setTime(15.0);
    KyParams params;
    params.addInt(5);
    // Sent as an event this time, to show that the manager listens for it and reads the index from
    // the first parameter.
    events->broadcast("OnGamePadDisconnected", params);
    EXPECT_EQ(boxes.size(), 2u);
}
}  // namespace
