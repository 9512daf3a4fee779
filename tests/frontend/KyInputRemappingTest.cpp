// The controls screens' rows and switches over a real configuration,
// storage, input and settings manager, with test pads and the SDL
// keyboard: the captions of stored bindings, the capture's held-input
// rule for the pad and the keyboard, Escape and a missing pad, the
// binding applied at once, and the custom-map switches.
#include "KyConfigManager.h"
#include "KyCustomGamePadMapSettingsEntity.h"
#include "KyCustomKeyboardMapSettingsEntity.h"
#include "KyEventManager.h"
#include "KyGamePad.h"
#include "KyInputManager.h"
#include "KyInputRemappingEntity.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySdlKeyboard.h"
#include "KyStartupParams.h"
#include "KySteamSettingsManager.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
// Both switches are off by default, so a test that wants a stored map to count as a custom one has
// to turn it on.
const char* kRemapConfig = R"({
  "Parameters": [
    {"Name": "Settings/GamePadCustomMap", "Type": "Bool", "Default": false},
    {"Name": "Settings/KeyboardCustomMap", "Type": "Bool", "Default": false}]})";

// Stunt has two pad bindings, and the tests look at the first, Button/X. Both devices bind the
// same controls, so a change to one set can be checked against the other.
const char* kRemapInput = R"({
  "Axes": [{"Name": "Steering"}],
  "Buttons": [{"Name": "Boost"}, {"Name": "Stunt"}],
  "DefaultMapping": {"Steam": {
    "GamePad": {"Axes": {"Steering": {"+": "+Axis/LEFT_STICK_X", "-": "-Axis/LEFT_STICK_X"}},
                "Buttons": {"Boost": "Button/A", "Stunt": ["Button/X", "Button/Y"]}},
    "Keyboard": {"Axes": {"Steering": {"+": "Key/RIGHT", "-": "Key/LEFT"}},
                 "Buttons": {"Boost": "Key/SPACE", "Stunt": "Key/S"}}}}})";

// The raw string needs its own delimiter, because texts such as "(stick)" contain a bracket
// followed by a quote, which would end a plain one. Button B and most keys have no string on
// purpose of the caption cases, which check what is shown then.
const char* kRemapStrings = R"json({"Strings": {
  "Control_Image_Axis": "(stick)", "Control_Image_Button": "(button)", "Control_Image_Key": "(key)",
  "Control_Axis_LEFT_STICK_X": "Left stick X", "Control_Button_A": "A button", "Control_Key_SPACE": "Space",
  "Controls_Unassigned": "Not set"}})json";

// Two axes and four buttons, in the order the SDL pads name them.
class KyRemapTestPads final : public KyGamePad {
public:
    struct Pad final : KyController {
        void vibrate(int32_t, float) override {}
    };
    // The order of the calls gives the indices the tests use: LEFT_STICK_X is axis 0 and
    // LEFT_TRIGGER axis 1, START is button 0 and X button 3. Only the first pad starts out
    // connected.
    KyRemapTestPads() {
        addAxis("LEFT_STICK_X", -1.0f, 1.0f);
        addAxis("LEFT_TRIGGER", 0.0f, 1.0f);
        for (const char* name : {"START", "A", "B", "X"}) addButton(name);
        init();
        pads[0].connected = true;
        pads[0].isGamePad = 1;
    }
    // The instance pointer is cleared so that it does not go on pointing at a destroyed object.
    ~KyRemapTestPads() override { setInstance(nullptr); }
    KyController* getController(int32_t index) override {
        // An index out of range gives null, so callers may probe past the last pad.
        return index >= 0 && index < kControllerCount ? &pads[size_t(index)] : nullptr;
    }
    // The fixture's unique_ptr owns this object, so there is nothing to release here.
    void resetInstance() override {}
    const char* getComponentName() const override { return "KyRemapTestPads"; }
    // Each button is one bit, so the others keep their state: with A and X down the mask is 2 + 8
    // = 10, and releasing X leaves 2. The state holds until it is changed, across frames and
    // captures.
    void press(int32_t button, bool down, int32_t pad = 0) {
        if (down)
            pads[pad].buttons |= 1u << button;
        else
            pads[pad].buttons &= ~(1u << button);
    }
    Pad pads[kControllerCount];
};
// Positions in the constructor's list of buttons; B, at 2, is not needed as a number.
constexpr int32_t kRemapStart = 0, kRemapA = 1, kRemapX = 3;
// The same numbers serve for delivering a key and for checking the index of a binding to it.
constexpr int32_t kRemapKeySpace = 39, kRemapKeyEnter = 38, kRemapKeyB = 12;
constexpr int32_t kRemapKeyEscape = KyInputRemappingEntity::kCancelKey;

// One row entity is driven by frame(), one capture tick at a time, against real managers. Input is
// set between the ticks, on the pads' public state or as keys delivered to the keyboard, and the
// outcome is read from the stored map, the input manager's bindings and the row's caption.
class InputRemappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        KyLaunchOptions::current() = KyLaunchOptions();
        tm.create();
        ASSERT_TRUE(tm->init());
        em.create();
        sm.create();
        config.create();
        KyJsonContainer data;
        ASSERT_TRUE(KyJsonReader().loadFromString(data, kRemapConfig));
        ASSERT_TRUE(config->initFromData(data, ""));
        // The pads and the keyboard exist before the input manager loads its mapping, which names
        // their axes, buttons and keys.
        pads = std::make_unique<KyRemapTestPads>();
        keyboard.create();
        ASSERT_TRUE(keyboard->init());
        input.create();
        KyJsonContainer inputData;
        ASSERT_TRUE(KyJsonReader().loadFromString(inputData, kRemapInput));
        ASSERT_TRUE(input->initFromData(inputData, ""));
        settings.create();
        ASSERT_TRUE(settings->init(KySteamSettingsManager::kFeatureLevel11_0));
        settings->postInit();
        config->notifyChanges();
        strings.create();
        strings->applyDocument(parse(kRemapStrings));
        row.setUnassignedString("Controls_Unassigned");
    }
    void TearDown() override {
        // The row is a plain member and outlives the managers, so it is released first, while they
        // still exist. The rest goes in the reverse of SetUp's order.
        row.onPreRelease();
        strings.reset();
        settings.reset();
        input.reset();
        keyboard.reset();
        pads.reset();
        config.reset();
        sm.reset();
        em.reset();
        tm.reset();
    }
    // Calls the capture's tick directly, so a capture moves on only when a test asks for a frame,
    // and a press and release without a frame between them go unseen.
    void frame() { row.tickCapture(0.016f); }
    void key(int32_t k, bool down) {
        if (down)
            keyboard->deliverKeyPressed(k);
        else
            keyboard->deliverKeyReleased(k);
    }
    // The input manager's first binding of a button in a set.
    KyInputManager::KyBinding boundTo(const char* button, int32_t set) {
        // The button must exist in the input data, since the result is used without a check.
        return input->findButton(0, button)->bindings[set][0];
    }

    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> em;
    KyScopedComponent<KyStorageManager> sm;
    KyScopedComponent<KyConfigManager> config;
    std::unique_ptr<KyRemapTestPads> pads;
    KyScopedComponent<KySdlKeyboard> keyboard;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KySteamSettingsManager> settings;
    KyScopedComponent<KyStringDB> strings;
    KyInputRemappingEntity row;
};
}  // namespace

TEST_F(InputRemappingTest, CaptionsOfStoredBindings) {
    // The device type decides which bindings are understood: one of the other device is shown as
    // stored. Without a string, a pad button shows its string id after an "@", while a key falls
    // back to its bare name. An empty binding, a missing one and an unknown type all read as
    // unassigned.
    const struct {
        int32_t type;
        const char* binding;  // null: no entry
        const char* text;
    } cases[] = {
        {KyInputRemappingEntity::kGamePad, "+Axis/LEFT_STICK_X", "(stick) Left stick X+"},
        {KyInputRemappingEntity::kGamePad, "-Axis/LEFT_STICK_X", "(stick) Left stick X-"},
        {KyInputRemappingEntity::kGamePad, "Button/A", "(button) A button"},
        {KyInputRemappingEntity::kGamePad, "Button/B", "(button) @Control_Button_B"},
        {KyInputRemappingEntity::kGamePad, "Key/SPACE", "Key/SPACE"},
        {KyInputRemappingEntity::kGamePad, "", "Not set"},
        {KyInputRemappingEntity::kGamePad, nullptr, "Not set"},
        {KyInputRemappingEntity::kKeyboard, "Key/SPACE", "(key) Space"},
        {KyInputRemappingEntity::kKeyboard, "Key/F7", "(key) F7"},
        {KyInputRemappingEntity::kKeyboard, "Key/LEFT BRACKET", "(key) LEFT BRACKET"},
        {KyInputRemappingEntity::kKeyboard, "Button/A", "Button/A"},
        {KyInputRemappingEntity::kKeyboard, nullptr, "Not set"},
        {7, "Button/A", "Not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding ? c.binding : "(none)");
        // Type 7 is not the keyboard's, so its binding goes into the pad map. An entry does exist
        // then, and "Not set" comes from the type alone.
        KyJsonContainer& map = sm->getSharedData()["Settings"][c.type == KyInputRemappingEntity::kKeyboard
                                                                    ? KySettingsManager::kKeyboardMapMember
                                                                    : KySettingsManager::kGamePadMapMember];
        if (c.binding)
            map["Boost"].putValue(std::string(c.binding));
        else
            map.removeMember("Boost");
        row.setInputType(c.type);
        row.setChannel("Boost");
        EXPECT_EQ(row.getText(), c.text);
    }
}

TEST_F(InputRemappingTest, ThePadButtonThatStartedTheCaptureIsTakenOnlyAfterItsRelease) {
    row.setChannel("Boost");
    pads->press(kRemapX, true);  // pad select
    ASSERT_TRUE(row.startCapture());
    EXPECT_FALSE(row.startCapture()) << "a second start while capturing is ignored";
    EXPECT_NE(tm->findPhase(KyTickPhase::Decision)->handlers.size(), 0u);
    key(kRemapKeySpace, true);  // the keyboard does not count for the pad
    // Two frames with X held show that it is not merely skipped once.
    frame();
    frame();
    EXPECT_TRUE(row.isCapturing());
    pads->press(kRemapX, false);
    // The capture has to see X up in a frame before a new press counts, so this frame cannot be
    // left out.
    frame();
    EXPECT_TRUE(row.isCapturing());
    pads->press(kRemapX, true);
    frame();
    EXPECT_FALSE(row.isCapturing());
    EXPECT_EQ(settings->getGamePadMapEntry("Boost"), "Button/X");
    // Taking a binding also ends the tick registration, so an idle row costs no ticks.
    EXPECT_EQ(tm->findPhase(KyTickPhase::Decision)->handlers.size(), 0u);
}

// The held rule works per input: the stick, already deflected at the start, is passed over while
// any input that was at rest can still win.
TEST_F(InputRemappingTest, AStickHeldAtTheStartLetsAFaceButtonWinUntilItIsReleased) {
    row.setChannel("+Steering");
    pads->pads[0].axes[0] = 1.0f;
    ASSERT_TRUE(row.startCapture());
    frame();
    pads->press(kRemapA, true);
    frame();
    // An axis direction may be bound to a button.
    EXPECT_EQ(settings->getGamePadMapEntry("+Steering"), "Button/A");

    ASSERT_TRUE(row.startCapture());  // A and the stick are still held
    frame();
    // 0.3 counts as released and 0.8 below as pressed, so the stick becomes fresh again without
    // returning to exactly zero.
    pads->pads[0].axes[0] = 0.3f;  // back inside ±0.5
    frame();
    EXPECT_TRUE(row.isCapturing());
    pads->pads[0].axes[0] = 0.8f;
    frame();
    EXPECT_EQ(settings->getGamePadMapEntry("+Steering"), "+Axis/LEFT_STICK_X");

    // The second pad's trigger, with the first pad quiet.
    pads->pads[0].axes[0] = 0.0f;
    pads->pads[1].connected = true;
    // A has been down since the first capture, so it is still passed over here.
    ASSERT_TRUE(row.startCapture());
    frame();
    pads->pads[1].axes[1] = 0.9f;
    frame();
    // The binding names the input but not the pad it came from.
    EXPECT_EQ(settings->getGamePadMapEntry("+Steering"), "+Axis/LEFT_TRIGGER");
}

TEST_F(InputRemappingTest, APadBindingIsAppliedAtOnceWithTheCustomMapOff) {
    ASSERT_FALSE(config->getBool("Settings/GamePadCustomMap"));
    EXPECT_EQ(boundTo("Boost", KyInputManager::kGamePadSet).index, kRemapA);
    row.setChannel("Boost");
    ASSERT_TRUE(row.startCapture());
    frame();
    // START has index 0, which the first axis has too, so the binding's type is checked along with
    // its index.
    pads->press(kRemapStart, true);  // START counts like any button
    frame();
    EXPECT_EQ(settings->getGamePadMapEntry("Boost"), "Button/START");
    EXPECT_EQ(boundTo("Boost", KyInputManager::kGamePadSet).type, KyInputManager::kPadButton);
    EXPECT_EQ(boundTo("Boost", KyInputManager::kGamePadSet).index, kRemapStart);
    EXPECT_EQ(boundTo("Stunt", KyInputManager::kGamePadSet).index, kRemapX) << "the other controls keep theirs";
    EXPECT_EQ(boundTo("Boost", KyInputManager::kKeyboardSet).type, KyInputManager::kKey);
}

TEST_F(InputRemappingTest, TheKeyboardTakesTheNextFreshKeyAndIgnoresThePads) {
    row.setInputType(KyInputRemappingEntity::kKeyboard);
    row.setChannel("Boost");
    key(kRemapKeyEnter, true);  // the key that pressed the row
    ASSERT_TRUE(row.startCapture());
    // A is set to up for a frame and then down, a press that a pad capture would take.
    pads->press(kRemapA, false);
    frame();
    pads->press(kRemapA, true);
    frame();
    EXPECT_TRUE(row.isCapturing()) << "a keyboard capture ignores the pads";
    key(kRemapKeyEnter, false);
    // Enter's release and B's press fall in the same frame; B counts at once because it was up
    // when the capture began.
    key(kRemapKeyB, true);
    frame();
    EXPECT_FALSE(row.isCapturing());
    EXPECT_EQ(settings->getKeyboardMapEntry("Boost"), "Key/B");
    EXPECT_EQ(boundTo("Boost", KyInputManager::kKeyboardSet).index, kRemapKeyB);
    EXPECT_EQ(row.getText(), "(key) B");
}

TEST_F(InputRemappingTest, EscapeCancelsAndAPadCaptureNeedsAConnectedPad) {
    // The keyboard's Escape cancels a pad capture too, so both types go through the same steps. It
    // follows the held rule as well: only a press after a seen release cancels.
    for (int32_t type : {KyInputRemappingEntity::kKeyboard, KyInputRemappingEntity::kGamePad}) {
        SCOPED_TRACE(type);
        row.setInputType(type);
        row.setChannel("Stunt");
        key(kRemapKeyEscape, true);  // held from before: not yet a cancel
        ASSERT_TRUE(row.startCapture());
        frame();
        EXPECT_TRUE(row.isCapturing());
        key(kRemapKeyEscape, false);
        frame();
        key(kRemapKeyEscape, true);
        frame();
        key(kRemapKeyEscape, false);
        EXPECT_FALSE(row.isCapturing());
        EXPECT_EQ(tm->findPhase(KyTickPhase::Decision)->handlers.size(), 0u);
    }
    // These are the first default bindings, so neither cancelled capture stored anything.
    EXPECT_EQ(settings->getKeyboardMapEntry("Stunt"), "Key/S");
    EXPECT_EQ(settings->getGamePadMapEntry("Stunt"), "Button/X");

    // The loop leaves the row on the pad type, and this was the only connected pad.
    pads->pads[0].connected = false;
    EXPECT_FALSE(row.startCapture());
    EXPECT_FALSE(row.isCapturing());
    EXPECT_EQ(row.getMessageBoxId(), 0);
    EXPECT_EQ(tm->findPhase(KyTickPhase::Decision)->handlers.size(), 0u);
    row.setChannel("Nitro");
    // Back to the keyboard, so that the refusal comes from the unknown control and not from the
    // missing pad.
    row.setInputType(KyInputRemappingEntity::kKeyboard);
    EXPECT_FALSE(row.startCapture()) << "no such control";
}

TEST_F(InputRemappingTest, TheCustomMapSwitchesApplyTheStoredMapOverTheDefaults) {
    settings->setKeyboardMapEntry("Boost", "Key/B");  // applied at once
    KyCustomKeyboardMapSettingsEntity keys;
    KyCustomGamePadMapSettingsEntity pad;
    EXPECT_FALSE(keys.getScript()->fire("IsEnabled").boolValue);
    keys.getScript()->fire("Enable");
    config->notifyChanges();
    EXPECT_TRUE(keys.getScript()->fire("IsEnabled").boolValue);
    // Each switch has its own parameter, so turning on the keyboard's leaves the pad's off.
    EXPECT_FALSE(pad.getScript()->fire("IsEnabled").boolValue);
    EXPECT_EQ(boundTo("Boost", KyInputManager::kKeyboardSet).index, kRemapKeyB);
    keys.getScript()->fire("Disable");
    config->notifyChanges();
    EXPECT_FALSE(keys.getScript()->fire("IsEnabled").boolValue);
    EXPECT_EQ(boundTo("Boost", KyInputManager::kKeyboardSet).index, kRemapKeySpace) << "off: the default mapping";
    EXPECT_EQ(settings->getKeyboardMapEntry("Boost"), "Key/B") << "the stored map stays";
    pad.getScript()->fire("Enable");
    config->notifyChanges();
    EXPECT_TRUE(config->getBool("Settings/GamePadCustomMap"));
    pad.getScript()->fire("Disable");
    config->notifyChanges();
    EXPECT_FALSE(config->getBool("Settings/GamePadCustomMap"));
}

TEST_F(InputRemappingTest, AKeyBoundWithTheCustomMapOnIsBoundAgainAfterASaveAndARestart) {
    KyCustomKeyboardMapSettingsEntity keys;
    keys.getScript()->fire("Enable");
    config->notifyChanges();
    row.setInputType(KyInputRemappingEntity::kKeyboard);
    row.setChannel("Boost");
    ASSERT_TRUE(row.startCapture());
    frame();
    key(kRemapKeyB, true);
    frame();
    ASSERT_EQ(boundTo("Boost", KyInputManager::kKeyboardSet).index, kRemapKeyB);
    em->broadcast("OnStorageManagerSave", KyParams());

    // A new start: the defaults everywhere, then the saved settings.
    const KyJsonContainer saved = sm->getSharedData();
    settings.reset();
    // The switch and the bindings are put back to their defaults by hand, and the check for Space
    // proves it. Otherwise the final checks could pass on what was left from before.
    config->setBool("Settings/KeyboardCustomMap", false);
    config->notifyChanges();
    input->applyPadMapping(KyInputManager::kKeyboardSet);
    ASSERT_EQ(boundTo("Boost", KyInputManager::kKeyboardSet).index, kRemapKeySpace);
    sm->getSharedData() = saved;
    // The same steps as in SetUp, now with saved data in storage.
    settings.create();
    ASSERT_TRUE(settings->init(KySteamSettingsManager::kFeatureLevel11_0));
    settings->postInit();
    config->notifyChanges();
    // The parameter was set to false above, so true can only come from the saved settings.
    EXPECT_TRUE(config->getBool("Settings/KeyboardCustomMap"));
    EXPECT_EQ(boundTo("Boost", KyInputManager::kKeyboardSet).index, kRemapKeyB);
    EXPECT_EQ(row.getText(), "(key) B");
}
