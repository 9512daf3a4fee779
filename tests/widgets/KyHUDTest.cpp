// The race HUD: its root holding every timer while a pop-up is up, the
// text elements' formats and prompts, the countdown's window, the
// elimination notice's fades, the boost meter's bars and outputs, the
// indicator's conditions and the boost chain's units, sounds and effects.
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAlEventInstance.h"
#include "KyAudio.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyEventManager.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameTextEntity.h"
#include "KyHash.h"
#include "KyHUDBoostChainEntity.h"
#include "KyHUDBoostIndicatorEntity.h"
#include "KyHUDBoostMeterEntity.h"
#include "KyHUDCountdownTimerEntity.h"
#include "KyHUDEliminatedNameEntity.h"
#include "KyHUDEntity.h"
#include "KyHUDTextElementEntity.h"
#include "KyFontMacros.h"
#include "KyInputManager.h"
#include "KyNullGfx.h"
#include "KyPopupManager.h"
#include "KySdlTouch.h"
#include "KyUIScreenTestContent.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStringDB.h"
#include "KyUI.h"
#include "KyViewportContainerEntity.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

namespace {
// Goes through the property's JSON setter, so tests set fields by the names that content uses. A
// fatal assertion leaves only the function it stands in: on an unknown name this helper returns
// and the calling test runs on with that property unset.
void hudSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// A local player's boat whose boost, boosting flag and time at full boost
// the test sets.
class HudBoat final : public KyBoatEntity {
public:
    // Both getters read plain fields, so a test moves the boost state by assignment and no
    // simulation has to run. Boost energy is not overridden; tests set it with setBoostEnergy.
    bool isBoosting() const override { return boosting; }
    float getFullEnergyTime() const override { return fullTime; }
    bool boosting = false;
    float fullTime = 0.0f;
};

// The seat of a local player with a stunt the test runs.
class HudDriver final : public KyBoatDriver {
public:
    explicit HudDriver(KyBoatEntity& boat) : KyBoatDriver(boat) {}
    // Left empty so that nothing but the test changes the seat's state between two checks.
    void tick(float) override {}
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
    bool isStuntRunning() const override { return stunt; }
    // Gives 0 as soon as the stunt flag drops, whatever stuntBoost still holds. The meter test
    // relies on this: clearing the flag alone takes the target of the potential from 3 + 2 = 5
    // back to 3.
    float getStuntBoost() const override { return stunt ? stuntBoost : 0.0f; }
    // Records the call instead of playing anything: name "Stunt" with number 1 is kept as
    // "Stunt1", so a test can compare both the sets started and their order.
    void startStuntEffects(const char* name, int32_t number) override {
        effects.push_back(name + std::to_string(number));
    }
    bool stunt = false;
    float stuntBoost = 0.0f;
    std::vector<std::string> effects;
};

// Fixture of most tests here. The components are built in place except audio, which stays empty
// until loadBank creates it, so only the tests that need sound pay for it. The fixture owns the
// boats, while the manager is handed plain pointers.
struct HudTest : ::testing::Test {
    // Adds a boat with a local human driver, seated before the manager sees it. Boats fill the
    // viewports in the order they are added: the first is read by viewport 0, the second by
    // viewport 1. The returned pointer stays good as the vector grows, because only the unique_ptr
    // moves.
    HudBoat* addBoat() {
        boats.push_back(std::make_unique<HudBoat>());
        HudBoat* b = boats.back().get();
        b->setDriver(std::make_unique<HudDriver>(*b));
        manager->addBoat(b);
        return b;
    }
    // The cast is unchecked, so it holds only for boats from addBoat, which always seats a
    // HudDriver. A HudBoat declared directly in a test gets no such driver.
    static HudDriver& driverOf(KyBoatEntity* b) { return *static_cast<HudDriver*>(b->getDriver()); }
    // Sound events of 10 s, so every started instance is still counted.
    void loadBank() {
        // Has to run before any call to playing, which goes straight to the audio system.
        audio.create();
        KyAlAudioSystem::Output out;
        // Loopback output without real time, so the tests need no sound device and do not depend
        // on the wall clock.
        out.loopback = true;
        out.realTime = false;
        ASSERT_TRUE(audio->init(out, 64));
        std::string bank = R"({"Bank": "bank:/Hud", "Buses": ["bus:/game"],
          "Samples": {"beep": {"Synth": {"Wave": "Sine", "Frequency": 440, "Duration": 10.0, "Attack": 0, "Release": 0}}},
          "Events": {"event:/HUD/Alert": {"Sample": "beep", "Bus": "bus:/game"})";
        // Defines boost_x1 to boost_x8 and deliberately no boost_x9: the test of the ninth unit
        // depends on there being eight.
        for (int i = 1; i <= 8; ++i)
            bank += ", \"event:/Gameplay/boost_x" + std::to_string(i) + "\": {\"Sample\": \"beep\", \"Bus\": \"bus:/game\"}";
        bank += "}}";
        KyAlAudioBank* b = audio->getSystem()->loadBankMemory(reinterpret_cast<const uint8_t*>(bank.data()),
                                                              uint32_t(bank.size()), true);
        ASSERT_NE(b, nullptr);
        b->loadSampleData();
    }
    // Counts the live instances of one event. An event the bank lacks gives -1, so a misspelt name
    // cannot pass for "0 playing". The array limits the count to 16.
    int playing(const char* event) {
        KyAlEventInstance* found[16];
        const KyAlEventDescription* d = audio->getSystem()->getEvent(event);
        return d ? audio->getSystem()->getInstancesOf(d, found, 16) : -1;
    }
    // Vertex positions are checked as fractions of this size: the meter test expects x = 130 to
    // come out as 130 / 1620.
    void SetUp() override { ui->setAuthoringSize(1620.0f, 1080.0f); }

    // Members are destroyed in reverse order, so the boats go first, then the manager, the audio
    // and the UI, with the frame managers last.
    KyFrameManagers frame;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyAudio> audio;
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    std::vector<std::unique_ptr<HudBoat>> boats;
};

// Changes the element's type and leaves it changed, so one element can serve for many texts. A
// getAlpha that follows a call therefore belongs to the type just asked for.
std::string textOf(int32_t type, KyHUDTextElementEntity& e) {
    e.setType(type);
    return e.getText();
}
}  // namespace

TEST(KyHUDTextFormats, TimesTruncateToWholeSecondsAndIntegersGroupByThousands) {
    // Minutes are never carried into hours (3700 s is 61:40), a part of a second is dropped and
    // not rounded (59.999 s stays 0:59), and a negative time is split like a positive one with the
    // sign in front (-65 s is -1:05).
    const struct {
        double seconds;
        const char* text;
    } times[] = {{183.45, "3:03"}, {3700.0, "61:40"}, {59.999, "0:59"}, {65.0, "1:05"}, {0.0, "0:00"}, {-65.0, "-1:05"}};
    for (const auto& t : times) EXPECT_EQ(KyHUDTextElementEntity::formatTime(t.seconds), t.text) << t.seconds;
    EXPECT_EQ(KyHUDTextElementEntity::formatInteger(1775), "1,775");
    EXPECT_EQ(KyHUDTextElementEntity::formatInteger(33), "33");
    EXPECT_EQ(KyHUDTextElementEntity::formatInteger(-1234567), "-1,234,567");
}

TEST(KyHUDTextFormats, RandomLengthCutsAtACharacterBoundaryAndStaysInItsBuffer) {
    std::string score = "1,775";
    KyHUDTextElementEntity::applyRandomLength(score, 3, "Z");
    EXPECT_EQ(score, "1,Z") << "two bytes kept, one random character";
    score = "1,775";
    KyHUDTextElementEntity::applyRandomLength(score, 6, "Z");
    EXPECT_EQ(score, "1,775") << "shorter than the length: unchanged";

    // "é" is two bytes: a cut after byte 2 of "aéb" would split it.
    std::string accented = "a\xC3\xA9" "bc";
    // The bytes are 61 C3 A9 62 63. Length 3 with a one-byte "Z" would keep two bytes and end
    // between C3 and A9, so the cut moves back to one byte and the result is two bytes long, not
    // three.
    KyHUDTextElementEntity::applyRandomLength(accented, 3, "Z");
    EXPECT_EQ(accented, "aZ");

    // A length at the buffer's end leaves room for a three-byte character.
    std::string longText(300, 'x');
    // The 300 bytes exceed the length of 255, so a cut does happen. The appended character must
    // come out whole and the total must still fit kMaxTextBytes; a check of the size alone would
    // miss a character chopped at the end.
    KyHUDTextElementEntity::applyRandomLength(longText, 255, "\xE2\x82\xAC");
    EXPECT_LE(longText.size(), KyHUDTextElementEntity::kMaxTextBytes);
    EXPECT_EQ(longText.substr(longText.size() - 3), "\xE2\x82\xAC");
}

TEST_F(HudTest, TextElementsShowTheViewportBoatsValuesAndTheSamplesWithoutOne) {
    // No strings are loaded into it, and the expected texts are then "@" followed by the key,
    // which shows which key was chosen without tying the test to any wording.
    KyScopedComponent<KyStringDB> strings{std::in_place};
    KyHUDTextElementEntity text;
    text.postLoad();
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kTotalTime, text), "3:03") << "no boat: the samples";
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kLap, text), "2/3");
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kStuntScore, text), "1,775");
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kRecover, text), "@HUD_Recover") << "the samples' touch method";

    HudBoat* boat = addBoat();
    // Seven more boats make a field of eight, which is where the "/8" of the place denominator
    // comes from.
    for (int i = 0; i < 7; ++i) addBoat();
    // The configuration is reached through a static accessor and not owned by the fixture, so the
    // lap count is put back to 0 at the end of the test.
    KyGameConfig::current().lapCount = 3;
    boat->race.raceTime = 183.45;
    // FLT_MAX means that no lap has been finished yet; it must turn into the no-time string and
    // never be formatted as a time.
    boat->race.bestLapTime = FLT_MAX;
    boat->race.place = 4;
    // A negative value means that no timer runs and gives an empty text. Zero is a real reading
    // and shows as "0:00", so the two must not be merged.
    boat->race.gameTimer = -1;
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kTotalTime, text), "3:03");
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kBestLapTime, text), "@HUD_NoTime");
    boat->race.bestLapTime = 61.5f;
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kBestLapTime, text), "1:01");
    // The shown lap is held between 1 and the lap count: lap 0 reads 1/3, and lap 4 of 3 reads
    // 3/3.
    const struct {
        int32_t lap;
        const char* text;
    } laps[] = {{0, "1/3"}, {1, "1/3"}, {2, "2/3"}, {4, "3/3"}};
    for (const auto& l : laps) {
        boat->race.lap = l.lap;
        EXPECT_EQ(textOf(KyHUDTextElementEntity::kLap, text), l.text) << l.lap;
    }
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kPlaceNumerator, text), "4");
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kPlaceDenominator, text), "/8");
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kGameTimer, text), "") << "no timer runs";
    boat->race.gameTimer = 0;
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kGameTimer, text), "0:00");

    // The prompts follow their fade values, alpha included.
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kWrongWay, text), "");
    EXPECT_FLOAT_EQ(text.getAlpha(), 0.0f);
    boat->hudWrongWayLevel = 0.25f;
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kWrongWay, text), "@HUD_WrongWay");
    EXPECT_FLOAT_EQ(text.getAlpha(), 0.25f);
    boat->hudRecoverLevel = 1.0f;
    // The pad kind is varied for method 0 alone, where it picks between the gamepad and the remote
    // prompt. The recover level is already at 1, so an empty text here would be a wrong prompt and
    // not a faded one.
    const struct {
        int32_t method, padKind;
        const char* text;
    } prompts[] = {{0, 0, "@HUD_Recover_Gamepad"}, {0, 3, "@HUD_Recover_Remote"}, {1, 0, "@HUD_Recover_Keyboard"},
                   {3, 0, "@HUD_Recover"}};
    for (const auto& p : prompts) {
        // Static so that the lambdas below can read them without a capture. They are assigned
        // afresh on each pass because a static keeps its value from the pass before.
        static int32_t method, padKind;
        method = p.method;
        padKind = p.padKind;
        KyGameTextEntity::hooks().controlMethod = [] { return method; };
        KyGameTextEntity::hooks().padKind = [] { return padKind; };
        EXPECT_EQ(textOf(KyHUDTextElementEntity::kRecover, text), p.text) << p.method;
    }
    // The hooks are shared by all text entities and would otherwise outlive this test, so later
    // tests would see its control method and pad kind.
    KyGameTextEntity::hooks().controlMethod = nullptr;
    KyGameTextEntity::hooks().padKind = nullptr;
    KyGameConfig::current().lapCount = 0;
}

// A text keeps its string between frames while its values show the same:
// each step changes what it reads and must come out as a fresh build would.
TEST_F(HudTest, TextElementsFollowTheirValuesFrameByFrame) {
    HudBoat* boat = addBoat();
    KyGameConfig::current().lapCount = 3;
    boat->race.lap = 2;
    KyHUDTextElementEntity text;
    text.postLoad();
    // Each neighbouring pair aims at one way to keep a stale string. 59.001 and 59.999 share a
    // second, while 60.0 does not. -0.4 and 0.0 both truncate to zero and differ only in the sign.
    // Lap 2 stays while the lap count goes from 3 to 5. The gate count between two equal scores
    // changes only the type, and must not leave its "0" behind.
    const struct {
        int32_t type;
        double raceTime;
        int32_t lapCount, stuntScore;
        const char* text;
    } steps[] = {
        {KyHUDTextElementEntity::kTotalTime, 59.001, 3, 0, "0:59"},
        {KyHUDTextElementEntity::kTotalTime, 59.999, 3, 0, "0:59"},
        {KyHUDTextElementEntity::kTotalTime, 60.0, 3, 0, "1:00"},
        {KyHUDTextElementEntity::kTotalTime, -0.4, 3, 0, "-0:00"},
        {KyHUDTextElementEntity::kTotalTime, 0.0, 3, 0, "0:00"},
        {KyHUDTextElementEntity::kTotalTime, -0.4, 3, 0, "-0:00"},
        {KyHUDTextElementEntity::kLap, 0.0, 3, 0, "2/3"},
        {KyHUDTextElementEntity::kLap, 0.0, 5, 0, "2/5"},
        {KyHUDTextElementEntity::kStuntScore, 0.0, 5, 2, "2"},
        {KyHUDTextElementEntity::kGateCount, 0.0, 5, 2, "0"},
        {KyHUDTextElementEntity::kStuntScore, 0.0, 5, 2, "2"},
        {KyHUDTextElementEntity::kStuntScore, 0.0, 5, 1775, "1,775"},
    };
    for (const auto& step : steps) {
        boat->race.raceTime = step.raceTime;
        KyGameConfig::current().lapCount = step.lapCount;
        boat->stuntScore = step.stuntScore;
        EXPECT_EQ(textOf(step.type, text), step.text) << step.type << " at " << step.raceTime;
    }
    // Another boat in the viewport's seat with other values.
    boat->race.raceTime = 83.4;
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kTotalTime, text), "1:23");
    // The manager must let go of the boat before clear destroys it. The next boat may be given the
    // same address, so the text has to follow the values it reads and not rely on the pointer
    // having changed.
    manager->removeBoat(boat);
    boats.clear();
    HudBoat* next = addBoat();
    next->race.raceTime = 12.0;
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kTotalTime, text), "0:12");
    KyGameConfig::current().lapCount = 0;
}

TEST_F(HudTest, EachSplitScreenViewportReadsItsOwnBoat) {
    HudBoat* first = addBoat();
    HudBoat* second = addBoat();
    first->race.place = 1;
    second->race.place = 2;
    // Container and text are handed over through addChild and are not deleted by the test; only
    // the root lives on the stack.
    KyViewportContainerEntity* container = new KyViewportContainerEntity();
    container->viewport = 1;
    KyHUDTextElementEntity* place = new KyHUDTextElementEntity();
    KyEntity root(KyEntity::kFlagContainer);
    root.addChild(container);
    container->addChild(place);
    // Called once, on the root, after the tree is joined: the text gets viewport 1 from the
    // container above it, as the next check shows.
    root.postLoad();
    EXPECT_EQ(place->getViewport(), 1);
    EXPECT_EQ(textOf(KyHUDTextElementEntity::kPlaceNumerator, *place), "2");
}

TEST_F(HudTest, TheCountdownShowsAndSoundsInsideItsWindowOnly) {
    loadBank();
    HudBoat* boat = addBoat();
    KyHUDCountdownTimerEntity countdown;
    // The property leaves out the "event:/" prefix; the bank's event is "event:/HUD/Alert", and
    // the sound counts below prove that the short name finds it.
    hudSet(countdown, "Alert SFX", "\"HUD/Alert\"");
    countdown.postLoad();
    KyPlugProbe probe;
    probe.listen(countdown.getScript(), "OnAppear", "appear");
    // The window runs from 5 down to 0. Reaching 5 shows the text, sounds once and fires OnAppear;
    // 4 sounds again, but a second tick at 4 does not. -1 hides the text without a sound, and 0
    // shows and sounds once more while the OnAppear count stays at 1. The sounds column is a
    // running total, because the 10 s samples outlast the test.
    const struct {
        int32_t timer;
        const char* text;
        int sounds, appears;
    } steps[] = {{7, "", 0, 0}, {6, "", 0, 0}, {5, "0:05", 1, 1}, {4, "0:04", 2, 1}, {4, "0:04", 2, 1},
                 {-1, "", 2, 1}, {0, "0:00", 3, 1}};
    for (const auto& s : steps) {
        boat->race.gameTimer = s.timer;
        countdown.onUITick(0.1f);
        EXPECT_STREQ(countdown.getText(), s.text) << s.timer;
        audio->getSystem()->update();
        EXPECT_EQ(audio->getSystem()->getLiveInstanceCount(), s.sounds) << s.timer << ": one-shots still sounding";
        EXPECT_EQ(probe.count("appear"), s.appears) << s.timer;
    }
}

TEST_F(HudTest, TheEliminationNoticeFadesInHoldsAndFadesOutAndIgnoresWhatIsNoBoat) {
    KyScopedComponent<KyStringDB> strings{std::in_place};
    KyHUDEliminatedNameEntity notice;
    KyPlugProbe probe;
    probe.listen(notice.getScript(), "OnDriverEliminated", "out");
    // A plain entity, which the notice must tell apart from a boat: neither it nor null may fire
    // the output or start the fade.
    KyEntity notABoat(0);
    notice.onEliminated(&notABoat);
    notice.onEliminated(nullptr);
    EXPECT_EQ(probe.count("out"), 0);
    EXPECT_FLOAT_EQ(notice.getFade(), 0.0f);

    // Never added to the manager: the notice works from the entity it is handed, not from the boat
    // of its viewport.
    HudBoat boat;
    boat.displayName = "Rook";
    notice.onEliminated(&boat);
    EXPECT_EQ(probe.count("out"), 1);
    EXPECT_STREQ(notice.getText(), "@Driver_Eliminated");
    // The notice lasts 3 s: half a second in, a hold until 2.5 s, half a second out. At 0.25 s the
    // fade is 0.25 / 0.5 = 0.5, and at 2.75 s it is (3 - 2.75) / 0.5 = 0.5 again.
    const struct {
        float at, fade;
    } fades[] = {{0.25f, 0.5f}, {0.5f, 1.0f}, {2.5f, 1.0f}, {2.75f, 0.5f}, {3.0f, 0.0f}};
    float t = 0.0f;
    for (const auto& f : fades) {
        KyParams step;
        // The table holds absolute times but the event takes a frame step, so the difference is
        // sent: from 0.5 to 2.5 that is a single step of 2 s.
        step.addFloat(f.at - t);
        notice.handleEvent(hashFnv32("OnUITick"), step);
        t = f.at;
        EXPECT_NEAR(notice.getFade(), f.fade, 1e-5f) << f.at;
    }
}

TEST_F(HudTest, MeterBarsRoundUpAndTheAlphaFlashesOnlyWhenFull) {
    // The bar count is the level's share of 8 times ten bars, rounded up and capped. 0.01 / 8 * 10
    // = 0.0125 still lights one bar, so a little boost is never invisible; 9 / 8 * 10 = 11.25 is
    // held at 10.
    const struct {
        float level;
        int32_t bars;
    } cases[] = {{4.0f, 5}, {0.01f, 1}, {0.0f, 0}, {8.0f, 10}, {9.0f, 10}};
    for (const auto& c : cases) EXPECT_EQ(KyHUDBoostMeterEntity::barsFor(10, c.level / 8.0f), c.bars) << c.level;

    KyHUDBoostMeterEntity meter;
    hudSet(meter, "Rect", R"({"X": 100, "Y": 200, "W": 20, "H": 40})");
    hudSet(meter, "Offset", R"({"X": 30, "Y": 0})");
    hudSet(meter, "FilledSrcRect", R"({"X": 0, "Y": 0, "W": 0.5, "H": 1})");
    hudSet(meter, "PotentialSrcRect", R"({"X": 0.5, "Y": 0, "W": 0.5, "H": 1})");
    HudBoat boat;
    EXPECT_FLOAT_EQ(meter.getAlpha(boat), 0.75f) << "below full: the midpoint";
    // The flash is a sine around 0.75 with a swing of 0.25. At 2 cycles a second, 0.125 s is a
    // quarter cycle and gives the peak of 1.0; 0.375 s is three quarters and gives the trough of
    // 0.5.
    boat.fullTime = 0.125f;
    EXPECT_NEAR(meter.getAlpha(boat), 1.0f, 1e-5f) << "a quarter cycle at 2 flashes a second";
    boat.fullTime = 0.375f;
    EXPECT_NEAR(meter.getAlpha(boat), 0.5f, 1e-5f);

    KyHUDBoostMeterEntity::Frame frame;
    // Level 4 fills 4 / 8 * 10 = 5 bars, and a potential of 6 reaches 7.5, rounded up to 8. The
    // row has as many bars as the larger count, at four vertices each: 8 * 4 = 32. The alpha of
    // 0.75 becomes 0.75 * 255 = 191.25, cut to 191.
    ASSERT_TRUE(meter.buildFrame(4.0f, 6.0f, 0.75f, frame));
    EXPECT_EQ(frame.filled, 5);
    EXPECT_EQ(frame.potential, 8);
    ASSERT_EQ(frame.vertices.size(), 32u) << "the larger count of bars";
    EXPECT_EQ(frame.color.a, 191);
    // Bar n starts at vertex n * 4. Its u tells which source rectangle was used: 0 for filled, 0.5
    // for potential.
    EXPECT_FLOAT_EQ(frame.vertices[4 * 4].u, 0.0f) << "bar 4 filled";
    EXPECT_FLOAT_EQ(frame.vertices[5 * 4].u, 0.5f) << "bar 5 potential";
    EXPECT_FLOAT_EQ(frame.vertices[4].x, 130.0f / 1620.0f) << "the second bar one offset along";
    // With no bars and no empty slots there is nothing to draw, and buildFrame says so by
    // returning false. Once the empty rectangle is set below, the same zero level returns true.
    EXPECT_FALSE(meter.buildFrame(0.0f, 0.0f, 1.0f, frame));

    // With empty slots the whole row shows: no boost gives ten slots, a
    // level of 4 five filled bars and five slots, a full one no slot.
    hudSet(meter, "EmptySrcRect", R"({"X": 0.25, "Y": 0, "W": 0.25, "H": 1})");
    const struct {
        float level;
        int32_t filled, empty;
    } slotCases[] = {{0.0f, 0, 10}, {4.0f, 5, 5}, {8.0f, 10, 0}};
    for (const auto& c : slotCases) {
        ASSERT_TRUE(meter.buildFrame(c.level, c.level, 1.0f, frame)) << c.level;
        EXPECT_EQ(frame.filled, c.filled) << c.level;
        EXPECT_EQ(frame.empty, c.empty) << c.level;
        ASSERT_EQ(frame.vertices.size(), 40u) << c.level << ": every slot drawn";
        // The last slot is empty unless the meter is full, so its u is the empty rectangle's 0.25
        // in the first two cases and the filled one's 0 in the third.
        EXPECT_FLOAT_EQ(frame.vertices[9 * 4].u, c.empty ? 0.25f : 0.0f) << c.level << ": the last slot";
    }
}

TEST_F(HudTest, MeterOutputsFireOnChangesAndNotOnTheFirstTickAfterABoatChange) {
    HudBoat* boat = addBoat();
    KyHUDBoostMeterEntity meter;
    meter.postLoad();
    KyPlugProbe probe;
    for (const char* out : {"OnBoostAdded", "OnBoostActive", "OnBoostInactive", "OnBoostOn", "OnBoostFull"})
        probe.listen(meter.getScript(), out, out);
    // Set before the first tick on purpose: a meter that compared with its initial zero would
    // report this boost as newly added.
    boat->setBoostEnergy(3.0f);
    driverOf(boat).stunt = true;
    driverOf(boat).stuntBoost = 2.0f;
    meter.tick(0.1f);
    EXPECT_TRUE(probe.calls.empty()) << "the first tick adopts the boat";
    EXPECT_FLOAT_EQ(meter.getPotential(), 5.0f) << "the potential jumps to its target";

    // Ending the stunt lowers the target from 5 to 3, but the potential only slides towards it:
    // 0.25 s at 4 a second takes off 1 and leaves 4. Rising is immediate, falling is not.
    driverOf(boat).stunt = false;
    meter.tick(0.25f);
    EXPECT_FLOAT_EQ(meter.getPotential(), 4.0f) << "falls at 4 a second";
    boat->setBoostEnergy(7.0f);
    meter.tick(0.1f);
    boat->setBoostEnergy(8.0f);
    meter.tick(0.1f);
    // Nothing changed since the last tick, so neither OnBoostAdded nor OnBoostFull may fire again;
    // the two additions counted are 3 to 7 and 7 to 8.
    meter.tick(0.1f);
    EXPECT_EQ(probe.count("OnBoostAdded"), 2);
    EXPECT_EQ(probe.count("OnBoostFull"), 1) << "once, on reaching exactly 8";
    boat->boosting = true;
    // Boosting starts and the energy runs out within the same tick, and both outputs must fire.
    // The second tick proves that they fire on the change and not for as long as the state lasts.
    // OnBoostActive stays at 0 because the energy never rises from zero after the boat was
    // adopted.
    boat->setBoostEnergy(0.0f);
    meter.tick(0.1f);
    meter.tick(0.1f);
    EXPECT_EQ(probe.count("OnBoostOn"), 1);
    EXPECT_EQ(probe.count("OnBoostInactive"), 1);
    EXPECT_EQ(probe.count("OnBoostActive"), 0);
}

TEST_F(HudTest, TheIndicatorShowsForOnePlayerWithBoostAndAnEnabledMethod) {
    HudBoat* boat = addBoat();
    KyHUDBoostIndicatorEntity indicator;
    hudSet(indicator, "Enable for Keyboard", "true");
    indicator.postLoad();
    EXPECT_EQ(indicator.getEffectiveMask(), 2u) << "no touch screen: the touch bits are cleared";
    EXPECT_FLOAT_EQ(indicator.getIndicatorAlpha(), 0.0f) << "no boost";
    // Any boost will do, a single unit of the 8 included; the indicator does not wait for a full
    // meter.
    boat->setBoostEnergy(1.0f);
    EXPECT_FLOAT_EQ(indicator.getIndicatorAlpha(), 0.75f) << "the keyboard is the default method";
    KyGameTextEntity::hooks().controlMethod = [] { return KyGameTextEntity::kGamePad; };
    EXPECT_FLOAT_EQ(indicator.getIndicatorAlpha(), 0.0f) << "the game pad's bit is off";
    KyGameTextEntity::hooks().controlMethod = nullptr;
    addBoat();
    EXPECT_FLOAT_EQ(indicator.getIndicatorAlpha(), 0.0f) << "split screen";
}

TEST_F(HudTest, TheChainCountsUnitsWithRisingSoundsAndEffectSets) {
    loadBank();
    HudBoat* boat = addBoat();
    HudDriver& driver = driverOf(boat);
    KyHUDBoostChainEntity chain;
    chain.postLoad();
    chain.tick(0.0f);  // adopts the boat
    driver.stunt = true;
    driver.stuntBoost = 3.4f;
    std::vector<int32_t> counts;
    // One second in steps of 0.05 s, noting each new count. The list must be exactly 0, 1, 2, 3:
    // the count climbs unit by unit even though the boost is at 3.4 from the start, and the 0.4
    // never makes a fourth unit.
    for (int i = 0; i < 20; ++i) {
        chain.tick(0.05f);
        if (counts.empty() || counts.back() != chain.getShownCount()) counts.push_back(chain.getShownCount());
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(chain.getPotential(), 3.4f);
    EXPECT_EQ(chain.getState(), KyHUDBoostChainEntity::kCounting);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(playing(("event:/Gameplay/boost_x" + std::to_string(i)).c_str()), 1) << i;
    EXPECT_EQ(playing("event:/Gameplay/boost_x4"), 0);
    // Effect sets come more slowly than units: three units start two sets, and the nine units of
    // the next test start five.
    EXPECT_EQ(driver.effects, (std::vector<std::string>{"Stunt1", "Stunt2"}));

    // The pop: from scale 3 at the new unit to 1.5 after 0.25 s.
    driver.stuntBoost = 4.0f;
    // Raising the boost from 3.4 to 4.0 completes the fourth unit within this tick, and the tick's
    // time already counts towards the pop: 3 - 1.5 * 0.125 / 0.25 = 2.25.
    chain.tick(0.125f);
    EXPECT_EQ(chain.getShownCount(), 4);
    EXPECT_NEAR(chain.getScale(), 2.25f, 1e-5f) << "halfway through the shrink";
    chain.tick(0.125f);
    EXPECT_NEAR(chain.getScale(), 1.5f, 1e-5f);

    // A failed stunt fades the text and cuts the sounds.
    chain.onStuntFinished(boat, false);
    EXPECT_EQ(chain.getState(), KyHUDBoostChainEntity::kFading);
    // Every sound slot must have given up its instance, even though the 10 s samples would still
    // be playing.
    for (int i = 0; i < KyHUDBoostChainEntity::kSoundCount; ++i) EXPECT_EQ(chain.getSound(i).getInstance(), nullptr);
    driver.stunt = false;
    // The fade runs out within these 0.3 s, after which the chain is hidden and no longer fading.
    chain.tick(0.3f);
    EXPECT_EQ(chain.getState(), KyHUDBoostChainEntity::kHidden);
}

TEST_F(HudTest, TheChainsNinthUnitIsSilentAndABoatChangeHidesIt) {
    loadBank();
    HudBoat* boat = addBoat();
    HudDriver& driver = driverOf(boat);
    KyHUDBoostChainEntity chain;
    chain.postLoad();
    chain.tick(0.0f);
    driver.stunt = true;
    driver.stuntBoost = 9.0f;
    // Three seconds, enough for the count to climb through all nine units one at a time.
    for (int i = 0; i < 30; ++i) chain.tick(0.1f);
    EXPECT_EQ(chain.getShownCount(), 9);
    for (int i = 0; i < KyHUDBoostChainEntity::kSoundCount; ++i) EXPECT_NE(chain.getSound(i).getInstance(), nullptr);
    EXPECT_EQ(driver.effects, (std::vector<std::string>{"Stunt1", "Stunt2", "Stunt3", "Stunt4", "Stunt5"}));
    chain.onStuntFinished(boat, true);
    EXPECT_NE(chain.getSound(0).getInstance(), nullptr) << "a landed stunt lets them ring out";

    // The stunt flag stays on and the fixture still owns the boat, so the only thing that can hide
    // the chain is that its viewport has no boat any more.
    manager->removeBoat(boat);
    chain.tick(0.1f);
    EXPECT_EQ(chain.getState(), KyHUDBoostChainEntity::kHidden);
}

// A shown message box: the pop-up manager over the screen test content on
// the recording device, with its box's screen.
class HudPopupTest : public ::testing::Test {
protected:
    // Built from the bottom up, with the pop-up manager last because it works on top of the
    // others. A fatal assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        // A fixed step makes the waits below countable: 20 ticks are one second of frame time on
        // any machine.
        managers.tm->setFixedStep(0.05f);
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        // The box type and its project are entered before open is called. "SimpleA" and its result
        // "OnA" are the names the test uses to show and to close the box.
        content.extraDBs["PopupDB"] =
            R"({"Dialogs": {}, "MessageBoxes": {"SimpleA": {"ProjectAsset": "Test/Box", "Results": ["OnA"]}}})";
        content.extraProjects["Test/Box"] = R"({"RootEntity": {"type": "KyUIScreenEntity", "data": {}}})";
        ASSERT_TRUE(content.open());
        touch.create();
        ASSERT_TRUE(touch->init());
        input.create();
        ASSERT_TRUE(input->initFromData(parse(R"({"Buttons": []})"), "Full"));
        macros.create();
        ASSERT_TRUE(macros->init());
        popups.create();
        ASSERT_TRUE(popups->init());
    }
    // Exactly the reverse of SetUp, so the pop-up manager goes while everything it was started
    // with still exists, and the content closes before the graphics device.
    void TearDown() override {
        popups.reset();
        macros.reset();
        input.reset();
        touch.reset();
        content.close();
        gfx.reset();
    }
    KyFrameManagers managers;
    KyScopedComponent<KyNullGfx> gfx;
    KyUIScreenTestContent content;
    KyScopedComponent<KySdlTouch> touch;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyPopupManager> popups;
};

TEST_F(HudPopupTest, AShownMessageBoxHoldsTheHudsTimersWhileItKeepsDrawing) {
    KyHUDEntity hud;
    KyHUDEliminatedNameEntity* notice = new KyHUDEliminatedNameEntity();
    hud.addChild(notice);
    HudBoat boat;
    notice->onEliminated(&boat);
    // The notice starts with 3 s, so one second leaves 2. This shows that the HUD's tick does
    // reach its child before the box is tested.
    hud.tick(1.0f, 255);
    EXPECT_FLOAT_EQ(notice->getTimeLeft(), 2.0f);

    KyPopupManager::KyPopupParams box;
    box.typeName = "SimpleA";
    ASSERT_NE(popups->showMessageBox(box, nullptr), 0);
    // The box is not up at once: showing it takes some frames. The limit of 20 ticks makes a box
    // that never appears fail at the next assertion instead of hanging the test.
    for (int i = 0; i < 20 && !KyHUDEntity::isPopupShown(); ++i) managers.tm->tick();
    ASSERT_TRUE(KyHUDEntity::isPopupShown());
    hud.tick(1.0f, 255);
    EXPECT_FLOAT_EQ(notice->getTimeLeft(), 2.0f) << "held while the box is up";
    int queued = 0;
    // Counts the draw events that reach the child, since a held HUD must stop its timers without
    // dropping its elements from the screen.
    notice->getEventMap().registerHandler("OnUIDraw", [&](const KyParams&) { ++queued; });
    hud.draw();
    EXPECT_EQ(queued, 1) << "the HUD still draws";

    popups->closeMessageBox("OnA");
    // Closing also takes frames, and the HUD stays held until the box has really gone, so the test
    // waits for that and not for the call to return.
    for (int i = 0; i < 40 && KyHUDEntity::isPopupShown(); ++i) managers.tm->tick();
    ASSERT_FALSE(KyHUDEntity::isPopupShown());
    // The timer goes on from the 2 s it was held at, so the time spent under the box is not taken
    // off afterwards.
    hud.tick(1.0f, 255);
    EXPECT_FLOAT_EQ(notice->getTimeLeft(), 1.0f) << "running again once it has gone";
}
