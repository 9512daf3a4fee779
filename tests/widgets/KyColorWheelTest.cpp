// The colour wheel over a "Colors" sheet of ten rows ("C0".."C9", red 10 x
// row, green 200, blue the row): how many swatches the clip shows and
// which one sits in the middle, Up and Down turning one slot the short way
// round the wrap, drags following the finger and a release choosing the
// swatch a quarter second ahead, touches outside the touch rect, no
// swatches or no spacing choosing nothing, the paint colour name it reads
// and writes, and the queued command's scissor on the recording device.
#include "KyColorWheelEntity.h"
#include "KyFrameManagers.h"
#include "KyGameUtil.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyNullGfx.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyTransitionComponent.h"
#include "KyUI.h"
#include "KyUITransitions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace {
// Drives a colour wheel through its events and checks the strip's rotation, the frame it builds
// and the colour name it writes into the shared KyGameUtil. The rotation is in authoring units and
// does not wrap: at a spacing of 100, rotation 1000 is slot 10, and only wrapIndex brings that
// back to item 0. The fixture's helpers feed the events; the effect of a touch is checked after a
// tick, while a pad press changes the name at once. The last test stands apart from the fixture
// and follows the wheel's draw command through the sorter to a recording device.
constexpr float kWheelW = 1620.0f, kWheelH = 1080.0f;
// Where the wheels stand: the middle of the authoring space.
constexpr float kWheelX = 810.0f, kWheelY = 540.0f;

std::string wheelTenColours() {
    // The header row takes no index, so the row after it is item 0; item 3 is ["C3", 30, 200, 3].
    std::string rows = R"([["Name", "R", "G", "B"])";
    for (int i = 0; i < 10; ++i)
        rows += ", [\"C" + std::to_string(i) + "\", " + std::to_string(10 * i) + ", 200, " + std::to_string(i) + "]";
    return rows + "]";
}

// Sets a property from JSON text, so a string value needs its own quotes inside the C++ literal. A
// missing property fails the test, but the ASSERT leaves only this helper and the caller runs on.
void wheelSet(KyEntity& e, const char* name, const std::string& json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json.c_str()), false);
}

struct ColorWheelTest : ::testing::Test {
    void SetUp() override {
        ui->setAuthoringSize(kWheelW, kWheelH);
        util->setSheet("Colors", parse(wheelTenColours().c_str()));
        sounds = 0;
        // Counts sound 0 only, as the comparison adds 1 or 0. The hook is shared by all wheels and
        // the counter is static, which lets the lambda do without a capture but also makes the
        // reset above necessary for each test.
        KyWheelEntity::hooks().playUISound = [](int32_t sound) { sounds += sound == 0; };
        wheel = std::make_unique<KyColorWheelEntity>();
        wheel->getTransform()->setLocalPosition(KyVector3(kWheelX, kWheelY, 0.0f), false);
        probe.listen(wheel->getScript(), "OnFocus", "OnFocus");
    }
    // The hook outlives the fixture, so it is taken out again before the next test.
    void TearDown() override { KyWheelEntity::hooks().playUISound = nullptr; }

    std::string& primary() { return util->paintColorNames()[0]; }
    // Writes the name only and leaves the strip where it is; a test then calls settle() or
    // placeStrip() to bring the rotation in line.
    void select(int i) { primary() = "C" + std::to_string(i); }
    // One frame: the tick event first, then the focus commit, so a focus asked for by the touch or
    // the tick is in force when this returns.
    void tick(float dt = 1.0f / 60.0f) {
        KyParams p;
        p.addFloat(dt);
        wheel->getEventMap().dispatch("OnUITick", p);
        ui->commitFocus(0.0f);
    }
    // Ticks until the strip has settled.
    void settle() {
        // 240 ticks of 1/60 s are four seconds.
        for (int i = 0; i < 240; ++i) tick();
    }
    // Touch `index` of `kind` (0 down, 1 up, 2 move) at authoring units
    // relative to the wheel's place.
    void touch(int32_t kind, float x, float y, int32_t index = 0) {
        KyParams p;
        p.addInt(index);
        p.addInt(kind);
        // The event carries fractions of the screen, not authoring units: x = 10, y = 20 becomes
        // 820 / 1620 and 560 / 1080.
        p.addVector2(KyVector2((kWheelX + x) / kWheelW, (kWheelY + y) / kWheelH));
        wheel->getEventMap().dispatch("OnUITouch", p);
    }
    // Channel 0 is Up and chooses the next item, channel 1 is Down and chooses the one before.
    void pad(int32_t channel) {
        KyParams p;
        p.addInt(channel);
        p.addBool(true);
        p.addInt(0);
        wheel->getEventMap().dispatch("OnUIGamePad", p);
    }
    void focus() {
        ui->setFocus(wheel.get());
        ui->commitFocus(0.0f);
    }
    // The item a swatch shows, from its red channel.
    static int item(const KyWheelEntity::Swatch& s) { return s.color.r / 10; }

    inline static int sounds = 0;
    // The order of these members matters: they are destroyed from the last to the first, so the
    // probe and the wheel go while the UI, the game utility and the managers still stand.
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    std::unique_ptr<KyColorWheelEntity> wheel;
    KyPlugProbe probe;
};
}  // namespace

TEST_F(ColorWheelTest, TheClipHeightOverTheSpacingDecidesHowManySwatchesAreDrawn) {
    struct Case {
        float clipHeight, spacing;
        size_t swatches;
    };
    // The counts are odd so that one swatch can sit in the middle. 400 / 100 is four spacings and
    // gives five, 350 has three whole ones and stays at three, and 99 has none but still shows the
    // middle swatch. A negative height or a spacing of zero or less gives none.
    const Case cases[] = {{400, 100, 5}, {350, 100, 3}, {99, 100, 1}, {-250, 100, 0}, {400, 0, 0}, {400, -100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipHeight << " / " << c.spacing);
        // Y is minus half the height, which keeps the clip centred on the wheel for each case.
        wheelSet(*wheel, "Clip Rect", R"({"X": -50, "Y": )" + std::to_string(-c.clipHeight / 2) +
                                          R"(, "W": 100, "H": )" + std::to_string(c.clipHeight) + "}");
        wheelSet(*wheel, "Swatch Spacing", std::to_string(c.spacing));
        KyWheelEntity::Frame frame;
        EXPECT_EQ(wheel->buildFrame(1.0f, frame), c.swatches > 0);
        EXPECT_EQ(frame.swatches.size(), c.swatches);
        EXPECT_EQ(frame.head.count, int32_t(c.swatches));
    }
}

TEST_F(ColorWheelTest, TheRotationRoundsHalfAwayFromZeroToTheMiddleSwatch) {
    struct Case {
        float rotation;
        int slot, middle;
    };
    // -150 is -1.5 slots: -2, which is 8 of 10.
    const Case cases[] = {{-150, -2, 8}, {150, 2, 2}, {-149, -1, 9}, {-1000, -10, 0}, {1049, 10, 0}, {-2150, -22, 8}};
    // Worked through for -2150: -21.5 slots round to -22, and -22 wrapped into 0..9 is 8. 1049 is
    // 10.49 slots, so slot 10 and item 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        wheel->placeStrip(c.rotation, 0.0f);
        EXPECT_EQ(wheel->slotOf(c.rotation), c.slot);
        EXPECT_EQ(wheel->wrapIndex(c.slot), c.middle);
        KyWheelEntity::Frame frame;
        ASSERT_TRUE(wheel->buildFrame(1.0f, frame));
        // The default clip of 400 over a spacing of 100 gives five swatches, listed from top to
        // bottom, so index 2 is the middle. The ASSERT guards the indexing below.
        ASSERT_EQ(frame.swatches.size(), 5u);
        EXPECT_EQ(item(frame.swatches[2]), c.middle);
        // The slot's offset: (0 - slot) x spacing + rotation, the swatch rect's top 45 above it.
        const float offset = -float(c.slot) * 100.0f + c.rotation;
        // The rect is a fraction of the screen, hence the factor. For rotation -150 the slot is
        // -2, the offset 200 - 150 = 50 and the top 540 - 45 + 50 = 545.
        EXPECT_NEAR(frame.swatches[2].rect.y * kWheelH, kWheelY - 45.0f + offset, 1e-2f);
        // Below the middle comes the item before it.
        EXPECT_EQ(item(frame.swatches[3]), wheel->wrapIndex(c.slot - 1));
        // Later items stand higher: at rotation 150 the middle is item 2, the top swatch item 4
        // and the one below the middle item 1.
        EXPECT_EQ(item(frame.swatches[0]), wheel->wrapIndex(c.slot + 2));
    }
}

TEST_F(ColorWheelTest, UpAndDownTurnOneSlotTheShortWayRound) {
    struct Case {
        int from;
        int32_t channel;
        int to;
        float target;
    };
    // Up from 9 of 10 chooses 0 one slot on (1000), not nine back (0).
    const Case cases[] = {{9, 0, 0, 1000}, {0, 1, 9, -100}, {4, 0, 5, 500}, {4, 1, 3, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " channel " << c.channel);
        select(c.from);
        wheel->placeStrip(100.0f * float(c.from), 0.0f);
        // The same wheel serves every case and still has the focus from the last one, so it is
        // taken away before the first press.
        ui->setFocusInSlot(0, nullptr);
        ui->commitFocus(0.0f);
        sounds = 0;
        pad(c.channel);
        EXPECT_EQ(primary(), "C" + std::to_string(c.from)) << "nothing without the focus";
        focus();
        pad(c.channel);
        EXPECT_EQ(primary(), "C" + std::to_string(c.to));
        // Both presses are behind this count: the one without the focus must be silent too.
        EXPECT_EQ(sounds, 1);
        const float start = wheel->getRotation();
        for (int i = 0; i < 240; ++i) {
            tick();
            // Measured from the start on every tick, not just at the end, so a turn the long way
            // round or a swing past the target fails even if the strip finally rests in the right
            // place.
            EXPECT_LE(std::fabs(wheel->getRotation() - start), 100.0f + 1e-2f) << "at most one slot, tick " << i;
        }
        // The target is not wrapped: Down from item 0 ends at -100, which is slot -1 and so item
        // 9.
        EXPECT_NEAR(wheel->getRotation(), c.target, 0.5f);
        KyWheelEntity::Frame frame;
        ASSERT_TRUE(wheel->buildFrame(1.0f, frame));
        EXPECT_EQ(item(frame.swatches[2]), c.to);
    }
}

TEST_F(ColorWheelTest, AReleaseChoosesTheSwatchNearestAQuarterSecondAhead) {
    struct Case {
        float rotation, velocity;
        int chosen;
    };
    // 230 + 0.25 x 400 = 330: slot 3 (without the look-ahead, 2).
    const Case cases[] = {{230, 400, 3}, {230, -400, 1}, {-260, 400, 8}, {230, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " at " << c.velocity);
        // Item 5 is the answer in none of the cases, so the name can match only if the release
        // wrote it.
        select(5);
        wheel->placeStrip(500.0f, 0.0f);
        touch(0, 0, 0);
        tick();
        ASSERT_TRUE(wheel->isDragging());
        // Placed after the grab, so the release sees exactly this rotation and velocity. 230 -
        // 0.25 x 400 = 130 chooses slot 1; -260 + 100 = -160 rounds to slot -2, item 8.
        wheel->placeStrip(c.rotation, c.velocity);
        touch(1, 0, 0);
        tick();
        EXPECT_FALSE(wheel->isDragging());
        EXPECT_FALSE(wheel->isTouchHeld());
        EXPECT_EQ(primary(), "C" + std::to_string(c.chosen));
        EXPECT_FLOAT_EQ(wheel->getRotation(), c.rotation) << "the strip does not jump";
    }
}

TEST_F(ColorWheelTest, ADragFollowsTheFingerAndSettlesOnTheSwatchReleasedNearest) {
    select(0);
    settle();
    touch(0, 10, 20);
    tick();
    EXPECT_TRUE(wheel->isDragging());
    EXPECT_EQ(probe.count("OnFocus"), 1);
    EXPECT_TRUE(ui->hasFocus(wheel.get()));
    // 260 units down: the strip follows with lag and the selection with it.
    touch(2, 10, 280);
    tick();
    EXPECT_GT(wheel->getRotation(), 0.0f);
    EXPECT_LT(wheel->getRotation(), 260.0f);
    settle();
    EXPECT_NEAR(wheel->getRotation(), 260.0f, 0.5f);
    // The finger is still down: the name changes during the drag, as 260 is 2.6 slots and rounds
    // to 3.
    EXPECT_EQ(primary(), "C3");
    // Goes up where the last move ended, so the release adds no movement; the strip then travels
    // the remaining 40 units to slot 3.
    touch(1, 10, 280);
    tick();
    EXPECT_EQ(primary(), "C3") << "at rest the look-ahead changes nothing";
    settle();
    EXPECT_NEAR(wheel->getRotation(), 300.0f, 0.5f);
    EXPECT_EQ(primary(), "C3");
}

TEST_F(ColorWheelTest, TouchesOutsideTheTouchRectOrOfOtherFingersNeitherFocusNorDrag) {
    select(2);
    settle();
    // A touch of the second finger inside counts for nothing.
    touch(0, 0, 0, 1);
    tick();
    EXPECT_FALSE(wheel->isTouchHeld());
    EXPECT_FALSE(wheel->isDragging());
    // The first finger just right of the touch rect (its edge is x = 50).
    touch(0, 51, 0);
    tick();
    EXPECT_TRUE(wheel->isTouchHeld()) << "held until it goes up";
    EXPECT_FALSE(wheel->isDragging());
    EXPECT_EQ(probe.count("OnFocus"), 0);
    EXPECT_FALSE(ui->hasFocus(wheel.get()));
    // Moving onto the wheel while held starts nothing either.
    touch(2, 0, 300);
    tick();
    EXPECT_FALSE(wheel->isDragging());
    EXPECT_EQ(primary(), "C2");
    // The touch has to go up first, since one that began outside cannot grab the wheel however far
    // it moves.
    touch(1, 0, 300);
    tick();
    EXPECT_FALSE(wheel->isTouchHeld());
    // On the edge itself the wheel is grabbed.
    touch(0, 50, 200);
    tick();
    EXPECT_TRUE(wheel->isDragging());
}

TEST_F(ColorWheelTest, WithoutSwatchesOrSpacingNothingIsDrawnOrChosenButTheTransitionRuns) {
    wheelSet(*wheel, "Transition/Transition", "\"Fade\"");
    // With a duration of 1 the three quarter-second ticks below end before the transition would be
    // complete.
    wheelSet(*wheel, "Transition/Duration In", "1");
    wheel->finishLoad(nullptr, 0x811c9dc5u);
    wheel->postLoad();
    for (const char* setup : {"no rows", "no spacing"}) {
        SCOPED_TRACE(setup);
        if (std::string(setup) == "no rows") {
            util->setSheet("Colors", parse(R"([["Name", "R", "G", "B"]])"));
        } else {
            // The rows come back for the second round, so that the zero spacing alone is at fault.
            util->setSheet("Colors", parse(wheelTenColours().c_str()));
            wheelSet(*wheel, "Swatch Spacing", "0");
        }
        // Neither item 0, where the strip stands, nor an empty name, so any write by the wheel
        // would show.
        primary() = "C4";
        wheel->placeStrip(0.0f, 0.0f);
        KyUITransitions::transitionIn(wheel.get());
        // Read anew in each round, after the restart, because the first round has already moved
        // the transition on.
        const float before = wheel->getTransition()->getProgress();
        focus();
        pad(0);
        touch(0, 0, 0);
        tick(0.25f);
        touch(2, 0, 250);
        tick(0.25f);
        touch(1, 0, 250);
        tick(0.25f);
        EXPECT_EQ(primary(), "C4");
        EXPECT_FLOAT_EQ(wheel->getRotation(), 0.0f);
        EXPECT_FALSE(wheel->isDragging());
        EXPECT_GT(wheel->getTransition()->getProgress(), before);
        KyWheelEntity::Frame frame;
        EXPECT_FALSE(wheel->buildFrame(1.0f, frame));
        EXPECT_TRUE(frame.swatches.empty());
    }
}

TEST_F(ColorWheelTest, ItReadsAndWritesThePaintColourNameOfItsType) {
    // Each cell of "Ink" takes another way: 12.9 gives 12, 300 gives 300 - 256 = 44 and the text
    // "7" gives 0. The second "Sea" counts as a row of its own but is not found by name.
    util->setSheet("Colors", parse(R"([["Name", "R", "G", "B"], ["Ink", 12.9, 300, "7"], ["Sea", 1, 2, 3], ["Sea", 9, 9, 9]])"));
    wheelSet(*wheel, "Type", "\"Secondary\"");
    EXPECT_EQ(wheel->getType(), KyColorWheelEntity::kSecondary);
    EXPECT_EQ(wheel->getSwatchCount(), 3);
    KyColor c;
    wheel->getSwatchColor(c, 0);
    // A float truncated, an integer kept to its byte, a text 0.
    EXPECT_EQ(c, (KyColor{12, 44, 0, 255}));
    wheel->getSwatchColor(c, 3);
    EXPECT_EQ(c, (KyColor{0, 0, 0, 255})) << "past the rows";
    EXPECT_EQ(wheel->getSwatchTexture(0), nullptr) << "no graphics utility, no white texture";

    // A "Secondary" wheel uses entry 1, here a name that is in no row; the other two entries must
    // come through unchanged.
    util->paintColorNames() = {"Ink", "Nowhere", "Sea"};
    EXPECT_EQ(wheel->getSelectedIndex(), 0) << "a name of no row shows row 0";
    util->paintColorNames()[1] = "Sea";
    EXPECT_EQ(wheel->getSelectedIndex(), 1) << "the first row of that name";
    wheel->setSelectedIndex(0);
    EXPECT_EQ(util->paintColorNames(), (std::array<std::string, 3>{"Ink", "Ink", "Sea"})) << "only its own name";
    // An index past the three rows writes an empty name instead of failing.
    wheel->setSelectedIndex(7);
    EXPECT_EQ(util->paintColorNames()[1], "");
}

TEST(ColorWheelDraw, OneCommandDrawsEverySwatchUnderTheClipsScissorAndClearsIt) {
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyNullGfx> gfx;
    gfx.create();
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyGfxSort> sort;
    sort.create();
    ASSERT_TRUE(sort->init(false));
    KyScopedComponent<KyGfxUtil> gfxUtil;
    gfxUtil.create();
    ASSERT_TRUE(gfxUtil->init());
    ui->setAuthoringSize(kWheelW, kWheelH);
    util->setSheet("Colors", parse(wheelTenColours().c_str()));
    util->paintColorNames()[0] = "C1";
    {
        // The wheel lives only in this block. Its event merely queues the command, which runs at
        // the flush, so the command must carry all it needs.
        KyColorWheelEntity wheel;
        wheel.getTransform()->setLocalPosition(KyVector3(kWheelX, kWheelY, 0.0f), false);
        wheel.finishLoad(nullptr, 0x811c9dc5u);
        wheel.postLoad();
        wheel.placeStrip(100.0f, 0.0f);
        KyParams none;
        wheel.getEventMap().dispatch("OnUIDraw", none);
    }
    // Drops whatever the setup recorded, so that the draws counted below are the wheel's alone.
    gfx->clearRecording();
    gfx->beginScene(nullptr);
    sort->submitFrame();
    sort->flush();
    const std::vector<KyNullGfx::Draw>& draws = gfx->getDraws();
    ASSERT_EQ(draws.size(), 5u);
    int targetW = 0, targetH = 0;
    gfx->getCurrentRenderTargetSize(&targetW, &targetH);
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        const KyNullGfx::Draw& d = draws[i];
        EXPECT_EQ(d.type, KyGfxPrimitiveType::TriangleStrip);
        EXPECT_EQ(d.primitiveCount, 2u);
        // The scissor is the clip rect: x 760..860, y 340..740 of 1620 x 1080.
        EXPECT_TRUE(d.scissorOn);
        // The scissor is left, top, right, bottom in pixels of the target, not a width and height,
        // so the clip is scaled to the target's size and may be a pixel off through rounding.
        EXPECT_NEAR(d.scissor[0], 760.0f / kWheelW * float(targetW), 1.0f);
        EXPECT_NEAR(d.scissor[1], 340.0f / kWheelH * float(targetH), 1.0f);
        EXPECT_NEAR(d.scissor[2], 860.0f / kWheelW * float(targetW), 1.0f);
        EXPECT_NEAR(d.scissor[3], 740.0f / kWheelH * float(targetH), 1.0f);
    }
    // A scissor left on would cut whatever is drawn after the wheel.
    EXPECT_FALSE(gfx->isScissorOn()) << "cleared after the swatches";
}
