// Named channels over the pad records and the keyboard: bindings and their
// texts, the two mapping sets, thresholds, smoothing and injection.
#include "KyFakeSys.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Feeds hand-written pad records and key changes to the input manager and checks the channel
// values it makes of them. The fixture loads the database below, and a test then writes stick,
// trigger or button state, or holds keys by name. A call to frame() ticks the keyboard before the
// manager, and the test reads the channels back by pad index and name. Pad state stays as written
// until a test overwrites it, because no frame updates the pad component. The active mapping set
// decides whether keys or pads count.
constexpr const char* kInputDB = R"({
  "Axes": [{"Name": "Steering"}, {"Name": "Throttle", "SmoothTime": 0.1}, {"Name": "Brake", "SmoothTime": 0}],
  "Buttons": [{"Name": "Boost"}, {"Name": "Reverse"}, {"Name": "Many"}],
  "DefaultMapping": {"Steam": {
    "GamePad": {
      "Axes": {"Steering": {"+": "+Axis/LEFT_STICK_X", "-": "-Axis/LEFT_STICK_X"},
               "Throttle": {"+": "+Axis/RIGHT_TRIGGER"},
               "Brake": {"+": ["Button/B", "+Axis/LEFT_TRIGGER"]},
               "Unknown": {"+": "Button/A"}},
      "Buttons": {"Boost": "+Axis/RIGHT_TRIGGER", "Reverse": "-Axis/LEFT_STICK_Y", "Many": 17}
    },
    "Keyboard": {
      "Axes": {"Steering": {"+": ["Key/RIGHT", "Key/D"], "-": ["Key/LEFT", "Key/A"]},
               "Throttle": {"+": "Key/UP"}},
      "Buttons": {"Boost": "Key/SPACE",
                  "Many": ["Key/0", "Key/1", "Key/2", "Key/3", "Key/4", "Key/5", "Key/6", "Key/7",
                           "Key/8", "Key/9"]}
    },
    "Arcade": {"GamePad": {"Buttons": {"Boost": "Button/X"}}, "Keyboard": {}}
  }}
})";

// The manager is declared last, so it is destroyed first, while the keyboard, the pad and the fake
// system still exist.
class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        keyboard.create()->init();
        pad.create()->init();
        im.create();
        ASSERT_TRUE(start(kInputDB, "Full"));
    }
    // Can be called again in the middle of a test: the running manager is released before it takes
    // the new data. Text that does not parse returns false before the release, so the manager then
    // stays as it was.
    bool start(const char* json, const std::string& sku) {
        KyJsonContainer db;
        KyJsonReader reader;
        if (!reader.loadFromString(db, json)) return false;
        im->release();
        return im->initFromData(db, sku);
    }
    // The result of getController() is dereferenced unchecked, so i must be the index of an
    // existing record.
    KyGamePad::KyController& controller(int i) { return *pad->getController(i); }
    // The name must be one the pad knows, since the index found goes into the array unchecked. The
    // value stays in the record over later frames.
    void setAxis(int i, const char* name, float v) { controller(i).axes[size_t(pad->findAxis(name))] = v; }
    // Key changes reach the keyboard's state at its tick, before the channels'.
    void frame(float dt = 1.0f / 60.0f) {
        keyboard->tick(dt);
        im->tick(dt);
    }
    // Takes effect at the next frame(), when the keyboard ticks.
    void hold(const char* key, bool down) {
        const int32_t k = KyKeyboard::findKey(key);
        down ? keyboard->keyDown(k) : keyboard->keyUp(k);
    }

    KyFakeSys sys;
    KyScopedComponent<KySdlKeyboard> keyboard;
    KyScopedComponent<KySdlGamePad> pad;
    KyScopedComponent<KyInputManager> im;
};
}  // namespace

TEST(InputBinding, TextsBecomeBindings) {
    KyScopedComponent<KySdlGamePad> pad(std::in_place);  // the pad's channel names
    // parseBinding() is given only a text, so the pad whose names it looks up has to be registered
    // first.
    KyGamePad::setInstance(pad);
    struct Case {
        const char* text;
        int32_t type, index;
    };
    // Type 1 is the positive half of an axis, 2 the negative half, 3 a button and 4 a key; 0 with
    // index -1 is no binding. The name after the slash has to match in full and in case:
    // "LEFT_TRIGGER_X" is not taken for "LEFT_TRIGGER".
    const Case cases[] = {
        {"+Axis/RIGHT_TRIGGER", 1, 5}, {"-Axis/LEFT_STICK_X", 2, 0}, {"Button/A", 3, 12},
        {"Button/Y", 3, 15},           {"Key/SPACE", 4, 39},         {"Key/LEFT BRACKET", 4, 50},
        // The kind is read from the first characters only.
        {"+AxisX/LEFT_STICK_Y", 1, 1}, {"Keys/ENTER", 4, 38},
        // An unknown key name is "NONE"; an unknown pad name or kind binds nothing.
        {"Key/space", 4, 0},           {"Key/", 4, 0},               {"Button/Z", 0, -1},
        {"+Axis/LEFT_TRIGGER_X", 0, -1}, {"Axis/LEFT_STICK_X", 0, -1}, {"Mouse/LEFT", 0, -1},
        {"KeySPACE", 0, -1},           {"", 0, -1},
    };
    for (const Case& c : cases) {
        const KyInputManager::KyBinding b = KyInputManager::parseBinding(c.text);
        EXPECT_EQ(b.type, c.type) << c.text;
        EXPECT_EQ(b.index, c.index) << c.text;
    }
}

TEST_F(InputManagerTest, StickAxisReadsBothWaysAndOpposingKeysCancel) {
    for (float v : {-1.0f, -0.3f, 0.0f, 0.7f, 1.0f}) {
        setAxis(0, "LEFT_STICK_X", v);
        frame();
        EXPECT_FLOAT_EQ(im->getAxisValue(0, "Steering"), v) << v;
    }
    im->setActiveMapping(KyInputManager::kKeyboardSet);
    struct Case {
        bool right, left, d;
        float value;
    };
    const Case cases[] = {{true, false, false, 1.0f},
                          {false, true, false, -1.0f},
                          {true, true, false, 0.0f},
                          {true, false, true, 1.0f},  // two keys on one side still give full deflection
                          {false, false, false, 0.0f}};
    for (const Case& c : cases) {
        hold("RIGHT", c.right);
        hold("LEFT", c.left);
        hold("D", c.d);
        frame();
        EXPECT_FLOAT_EQ(im->getAxisValue(0, "Steering"), c.value) << c.right << c.left << c.d;
    }
}

TEST_F(InputManagerTest, AxisButtonsNeedMoreThanHalfDeflection) {
    struct Case {
        float trigger, stickY;
        bool boost, reverse;
    };
    // The limit itself does not count: 0.5 is up, 0.50001 is down. Reverse is bound to the
    // negative half, so a stick at 0.9 leaves it up however far it is pushed.
    const Case cases[] = {{0.5f, -0.5f, false, false},
                          {0.50001f, -0.50001f, true, true},
                          {1.0f, 0.9f, true, false},
                          {0.0f, -1.0f, false, true}};
    for (const Case& c : cases) {
        setAxis(2, "RIGHT_TRIGGER", c.trigger);
        setAxis(2, "LEFT_STICK_Y", c.stickY);
        frame();
        EXPECT_EQ(im->getButtonValue(2, "Boost"), c.boost) << c.trigger;
        EXPECT_EQ(im->getButtonValue(2, "Reverse"), c.reverse) << c.stickY;
        EXPECT_FALSE(im->getButtonValue(1, "Boost"));  // another pad's record
    }
    // A button and a trigger in one list add up and clamp.
    controller(0).buttons = 1u << pad->findButton("B");
    // B counts as 1.0 and the trigger as 0.5, so the sum of 1.5 is cut to 1. Brake has a
    // SmoothTime of 0, which lets the full value show after a single frame.
    setAxis(0, "LEFT_TRIGGER", 0.5f);
    frame();
    EXPECT_FLOAT_EQ(im->getAxisValue(0, "Brake"), 1.0f);
}

TEST_F(InputManagerTest, KeyboardCountsForPadZeroOnly) {
    im->setActiveMapping(KyInputManager::kKeyboardSet);
    hold("SPACE", true);
    hold("UP", true);
    frame();
    EXPECT_TRUE(im->getButtonValue(0, "Boost"));
    // Throttle is smoothed over 0.1 s, so after one frame only the raw value has reached 1.
    EXPECT_FLOAT_EQ(im->getRawAxisValue(0, "Throttle"), 1.0f);
    for (int p = 1; p < KyInputManager::kPadCount; ++p) {
        EXPECT_FALSE(im->getButtonValue(p, "Boost")) << p;
        EXPECT_EQ(im->getRawAxisValue(p, "Throttle"), 0.0f) << p;
    }
    // The pad set ignores keys, and the keyboard set ignores the pads.
    im->setActiveMapping(KyInputManager::kGamePadSet);
    // SPACE and UP are still held here, so Boost can only be up because the pad set is active.
    frame();
    EXPECT_FALSE(im->getButtonValue(0, "Boost"));
    im->setActiveMapping(KyInputManager::kKeyboardSet);
    hold("SPACE", false);
    // The trigger is what Boost is bound to in the pad set; with the keyboard set active it must
    // change nothing.
    setAxis(0, "RIGHT_TRIGGER", 1.0f);
    frame();
    EXPECT_FALSE(im->getButtonValue(0, "Boost"));
}

TEST_F(InputManagerTest, ListsKeepTheFirstEightBindings) {
    im->setActiveMapping(KyInputManager::kKeyboardSet);
    struct Case {
        const char* key;
        bool down;
    };
    // Many lists the keys 0 to 9 in that order. "7" is the eighth entry and still works; "8" is
    // the ninth and is dropped.
    for (const Case& c : {Case{"0", true}, Case{"7", true}, Case{"8", false}, Case{"9", false}}) {
        hold(c.key, true);
        frame();
        EXPECT_EQ(im->getButtonValue(0, "Many"), c.down) << c.key;
        // Released and ticked before the next case, so that a key from this one cannot hold the
        // button down.
        hold(c.key, false);
        frame();
    }
    // A binding that is neither a text nor a list gives an empty list.
    im->setActiveMapping(KyInputManager::kGamePadSet);
    controller(0).buttons = 0xffffffffu;
    // With all button bits set, a pad button bound to Many by mistake would show. Its pad entry is
    // the number 17.
    frame();
    EXPECT_FALSE(im->getButtonValue(0, "Many"));
}

TEST_F(InputManagerTest, PressAndReleaseEdgesLastOneTick) {
    im->setActiveMapping(KyInputManager::kKeyboardSet);
    hold("SPACE", true);
    hold("SPACE", false);  // within one frame: the keyboard holds the key down for that frame
    frame();
    EXPECT_TRUE(im->getButtonValue(0, "Boost"));
    EXPECT_TRUE(im->getButtonWasPressed(0, "Boost"));
    // The release held back by the keyboard arrives with this tick, which gives the release edge
    // its own frame.
    frame();
    EXPECT_FALSE(im->getButtonValue(0, "Boost"));
    EXPECT_TRUE(im->getButtonWasReleased(0, "Boost"));

    // On-screen presses work on every pad and last one tick.
    im->pressButton(3, "Boost");
    frame();
    // The keyboard set is still active and does not reach pad 3, so this press can only come from
    // pressButton().
    EXPECT_TRUE(im->getButtonValue(3, "Boost"));
    EXPECT_TRUE(im->getButtonWasPressed(3, "Boost"));
    EXPECT_FALSE(im->getButtonWasReleased(3, "Boost"));
    frame();
    EXPECT_FALSE(im->getButtonValue(3, "Boost"));
    EXPECT_FALSE(im->getButtonWasPressed(3, "Boost"));
    EXPECT_TRUE(im->getButtonWasReleased(3, "Boost"));
    frame();
    EXPECT_FALSE(im->getButtonWasReleased(3, "Boost"));

    // Inputs added between two ticks are summed, 0.4 + 0.4 = 0.8, and used up by the next tick.
    // Steering has no smoothing time, so the sum shows at once, and a frame without input brings
    // it back to 0.
    im->addAxisInput(4, "Steering", 0.4f);
    im->addAxisInput(4, "Steering", 0.4f);
    frame();
    EXPECT_FLOAT_EQ(im->getAxisValue(4, "Steering"), 0.8f);
    im->addAxisInput(4, "Steering", -3.0f);
    frame();
    EXPECT_FLOAT_EQ(im->getAxisValue(4, "Steering"), -1.0f);  // clamped
    frame();
    EXPECT_FLOAT_EQ(im->getAxisValue(4, "Steering"), 0.0f);
}

TEST_F(InputManagerTest, SmoothedAxisRisesWithoutOvershoot) {
    setAxis(0, "RIGHT_TRIGGER", 1.0f);
    // The 0.1 s of Throttle gives omega = 2 / 0.1 = 20, and x = 20 / 60. That makes k about
    // 0.71666, so the first frame reaches 1 - 0.95554 = 0.04446.
    frame(1.0f / 60.0f);
    // omega = 20, x = 1/3: k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3), value = 1 - (4/3) k.
    EXPECT_NEAR(im->getAxisValue(0, "Throttle"), 0.0444592f, 1e-6f);
    EXPECT_FLOAT_EQ(im->getRawAxisValue(0, "Throttle"), 1.0f);
    float last = im->getAxisValue(0, "Throttle");
    // Together with the first frame this makes 120 frames, or 2 s: twenty smoothing times, enough
    // to pass 0.999. Neighbouring values may be equal, but none may reach the target of 1.
    for (int i = 1; i < 120; ++i) {
        frame(1.0f / 60.0f);
        const float v = im->getAxisValue(0, "Throttle");
        EXPECT_GE(v, last) << i;
        EXPECT_LT(v, 1.0f) << i;
        last = v;
    }
    EXPECT_GT(last, 0.999f);
    // Without a smoothing time the value jumps.
    setAxis(0, "LEFT_TRIGGER", 0.6f);
    frame();
    EXPECT_FLOAT_EQ(im->getAxisValue(0, "Brake"), 0.6f);
}

TEST_F(InputManagerTest, ApplyingAMappingRewritesOnlyTheChannelsItNames) {
    KyJsonContainer mapping;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(mapping, R"({"Axes": {"Throttle": {"-": "Button/A"}}})"));
    im->applyMapping(KyInputManager::kGamePadSet, mapping);
    setAxis(0, "RIGHT_TRIGGER", 1.0f);
    setAxis(0, "LEFT_STICK_X", 0.5f);
    controller(0).buttons = 1u << pad->findButton("A");
    frame();
    // Naming a channel empties both of its sides before the given ones are filled. Had the old "+"
    // binding stayed, the full trigger and button A would cancel to 0.
    EXPECT_FLOAT_EQ(im->getRawAxisValue(0, "Throttle"), -1.0f);  // "+" cleared, "-" refilled
    EXPECT_FLOAT_EQ(im->getAxisValue(0, "Steering"), 0.5f);      // untouched
    EXPECT_TRUE(im->getButtonValue(0, "Boost"));
    // The keyboard set of the same channel is another list.
    im->setActiveMapping(KyInputManager::kKeyboardSet);
    hold("UP", true);
    frame();
    EXPECT_FLOAT_EQ(im->getRawAxisValue(0, "Throttle"), 1.0f);
    // The default comes back with applyPadMapping.
    im->applyPadMapping(KyInputManager::kGamePadSet);
    im->setActiveMapping(KyInputManager::kGamePadSet);
    // A and the trigger are both still down, so a raw value of 1 also shows that the "-" binding
    // to A is gone; otherwise the two would cancel.
    frame();
    EXPECT_FLOAT_EQ(im->getRawAxisValue(0, "Throttle"), 1.0f);
}

TEST_F(InputManagerTest, SkuTableReplacesThePlatformTable) {
    ASSERT_TRUE(start(kInputDB, "Arcade"));
    controller(0).buttons = 1u << pad->findButton("X");
    // Only the Arcade table binds Boost to X. The platform's own table has it on the right
    // trigger, which is at rest here.
    frame();
    EXPECT_TRUE(im->getButtonValue(0, "Boost"));
    setAxis(0, "LEFT_STICK_X", 1.0f);  // the Arcade table binds no steering
    frame();
    EXPECT_EQ(im->getAxisValue(0, "Steering"), 0.0f);
}

TEST_F(InputManagerTest, UndefinedNamesAndMissingDataAnswerZero) {
    setAxis(0, "RIGHT_TRIGGER", 1.0f);
    frame();
    EXPECT_EQ(im->getAxisValue(0, "Rudder"), 0.0f);
    EXPECT_FALSE(im->getButtonValue(0, "Jump"));
    // A pad index outside the range finds no channel, even when the name is defined.
    EXPECT_EQ(im->findAxis(8, "Throttle"), nullptr);
    EXPECT_EQ(im->findButton(-1, "Boost"), nullptr);
    EXPECT_EQ(im->getAxisValue(0, nullptr), 0.0f);
    // Injecting into an undefined button or a pad that does not exist is ignored.
    im->pressButton(0, "Jump");
    im->addAxisInput(9, "Throttle", 1.0f);

    // A database without channels is no failure: start() succeeds, and lookups answer zero
    // although the trigger in the pad record is still fully pulled.
    ASSERT_TRUE(start("{}", "Full"));
    frame();
    EXPECT_EQ(im->getRawAxisValue(0, "Throttle"), 0.0f);
    EXPECT_FALSE(im->getButtonValue(0, "Boost"));
    EXPECT_TRUE(im->getAxisNames().empty());
}
