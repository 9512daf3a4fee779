// The stunt HUD: the chain's row growing and sliding with the combo, its
// arrows' flips, the crash and landing fades, the bounded walk up a
// stunt's parents; the swipe gestures; the score flourish; the on-screen
// touch controls.
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyFakeSys.h"
#include "KyGameTextEntity.h"
#include "KyHUDOnScreenAxisEntity.h"
#include "KyHUDOnScreenButtonEntity.h"
#include "KyHUDStuntChainEntity.h"
#include "KyHUDStuntGestureEntity.h"
#include "KyHUDStuntScoreFlourishEntity.h"
#include "KyHumanDriver.h"
#include "KyInputManager.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyStringDB.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Sets a property by its name from JSON text. A missing property fails the test but returns only
// from this helper, so the calling test runs on with the old value.
void stuntSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// The tests steer the HUD by writing the two fields between ticks. The stunt is only pointed to,
// so it must live as long as the HUD may read it.
class StuntHudDriver final : public KyBoatDriver {
public:
    using KyBoatDriver::KyBoatDriver;
    void tick(float) override {}
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
    bool isStuntRunning() const override { return running; }
    const KyStunt* getCurrentStunt() const override { return stunt; }
    bool running = false;
    const KyStunt* stunt = nullptr;
};

struct StuntHudTest : ::testing::Test {
    void SetUp() override { ui->setAuthoringSize(1620.0f, 1080.0f); }
    KyBoatEntity* addBoat() {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity* b = boats.back().get();
        b->setDriver(std::make_unique<StuntHudDriver>(*b));
        manager->addBoat(b);
        return b;
    }
    // The cast holds only for boats made by addBoat, which installs this driver; the gesture test
    // gives its boats another one.
    static StuntHudDriver& driverOf(KyBoatEntity* b) { return *static_cast<StuntHudDriver*>(b->getDriver()); }
    // A combo of `count` stunts, each the follow-up of the one before.
    void makeCombo(int count, const char* gestures) {
        group.name = "Flips";
        // Pointers into an earlier combo are dead from here on. Within the new one the parents
        // stay valid while the vector grows, because it holds pointers.
        stunts.clear();
        for (int i = 0; i < count; ++i) {
            stunts.push_back(std::make_unique<KyStunt>());
            KyStunt& s = *stunts.back();
            s.group = &group;
            s.depth = i;
            s.parent = i > 0 ? stunts[size_t(i) - 1].get() : nullptr;
            // Two letters belong to each stunt, so "UUDDLR" gives UU, DD and LR, and the text
            // needs at least 2 * count letters.
            s.leftGesture = gestures[2 * i];
            s.rightGesture = gestures[2 * i + 1];
        }
    }
    // Members are destroyed from the last to the first, so the boats and stunts go before the
    // components declared here.
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    KyScopedComponent<KyStringDB> strings{std::in_place};
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
    KyStuntGroup group;
    std::vector<std::unique_ptr<KyStunt>> stunts;
};
}  // namespace

TEST_F(StuntHudTest, TheChainGrowsAtItsEndAndSlidesToStayCentred) {
    KyBoatEntity* boat = addBoat();
    StuntHudDriver& driver = driverOf(boat);
    makeCombo(3, "UUDDLR");
    KyHUDStuntChainEntity chain;
    stuntSet(chain, "Spacing", R"({"X": 100, "Y": 0})");
    chain.postLoad();
    chain.tick(0.1f);  // adopts the boat
    EXPECT_STREQ(chain.getStateName(), "Idle");

    driver.running = true;
    driver.stunt = stunts[0].get();
    chain.tick(0.1f);
    EXPECT_STREQ(chain.getStateName(), "Stunt");
    ASSERT_EQ(chain.getTiles().size(), 1u);
    EXPECT_FLOAT_EQ(chain.getTiles()[0].position.x, 0.0f);

    driver.stunt = stunts[1].get();
    // Tile j of n aims for (j - (n - 1) / 2) * spacing, so two tiles aim for -50 and 50. Only the
    // newest starts at its target; the older one moves 100 * 0.1 = 10 units per tick from 0.
    chain.tick(0.1f);
    ASSERT_EQ(chain.getTiles().size(), 2u);
    EXPECT_FLOAT_EQ(chain.getTiles()[1].position.x, 50.0f) << "placed at its target";
    EXPECT_FLOAT_EQ(chain.getTiles()[0].position.x, -10.0f) << "slides at 100 units a second";
    // Four ticks are enough to reach -50; the fifth shows that the tile does not overshoot.
    for (int i = 0; i < 5; ++i) chain.tick(0.1f);
    EXPECT_FLOAT_EQ(chain.getTiles()[0].position.x, -50.0f) << "and stops at -50";

    driver.stunt = stunts[2].get();
    chain.tick(0.1f);
    ASSERT_EQ(chain.getTiles().size(), 3u);
    EXPECT_FLOAT_EQ(chain.getTiles()[2].position.x, 100.0f);
    EXPECT_FLOAT_EQ(chain.getTiles()[1].position.x, 40.0f);
    for (int i = 0; i < 10; ++i) chain.tick(0.1f);
    const float targets[3] = {-100.0f, 0.0f, 100.0f};
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(chain.getTiles()[size_t(j)].position.x, targets[j]) << j;
    EXPECT_FLOAT_EQ(chain.getTiles()[0].position.y, 0.0f);

    // Another boat's landing changes nothing; the own one ends in "Success".
    KyBoatEntity other;
    chain.onStuntFinished(&other, true);
    chain.tick(0.1f);
    EXPECT_STREQ(chain.getStateName(), "Stunt");
    // The text is ready at once, made from the group's name, but the state changes only with the
    // next tick.
    chain.onStuntFinished(boat, true);
    EXPECT_EQ(chain.getSuccessText(), "@Stunt_Flips");
    chain.tick(0.1f);
    EXPECT_STREQ(chain.getStateName(), "Success");
    EXPECT_EQ(chain.getTiles().size(), 3u) << "the row stays while it fades";
    // The next stunt starts a fresh row at once.
    driver.stunt = stunts[0].get();
    // The way out of "Success" leads through "Idle", so the fresh row appears on the second tick.
    chain.tick(0.1f);
    EXPECT_STREQ(chain.getStateName(), "Idle");
    chain.tick(0.1f);
    EXPECT_STREQ(chain.getStateName(), "Stunt");
    EXPECT_EQ(chain.getTiles().size(), 1u);
    chain.preRelease();
}

TEST_F(StuntHudTest, ArrowsFlipByTheirGestures) {
    KyHUDStuntChainEntity chain;
    stuntSet(chain, "Arrow Up Src Rect", R"({"X": 0, "Y": 0, "W": 0.5, "H": 1})");
    stuntSet(chain, "Arrow Out Src Rect", R"({"X": 0.5, "Y": 0, "W": 0.5, "H": 1})");
    stuntSet(chain, "Left Arrow Rect", R"({"X": -40, "Y": 0, "W": 32, "H": 32})");
    // A flip starts the source at its far edge and makes the size negative. Up and down use the
    // "Up" picture, flipped in y for 'D' and mirrored in x on the right half. Sideways letters use
    // the "Out" picture: 'L' takes it as it is and 'R' mirrors it, whichever half it is on.
    const struct {
        char left, right;
        KyRect l, r;
    } cases[] = {
        {'D', 'U', {0.0f, 1.0f, 0.5f, -1.0f}, {0.5f, 0.0f, -0.5f, 1.0f}},
        {'U', 'D', {0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 1.0f, -0.5f, -1.0f}},
        {'L', 'R', {0.5f, 0.0f, 0.5f, 1.0f}, {1.0f, 0.0f, -0.5f, 1.0f}},
        {'R', 'L', {1.0f, 0.0f, -0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}},
    };
    for (const auto& c : cases) {
        KyHUDStuntChainEntity::Tile tile;
        chain.setUpTile(tile, c.left, c.right);
        for (int h = 0; h < 2; ++h) {
            const KyRect& got = tile.halves[h].source;
            const KyRect& want = h == 0 ? c.l : c.r;
            EXPECT_FLOAT_EQ(got.x, want.x) << c.left << c.right << h;
            EXPECT_FLOAT_EQ(got.y, want.y) << c.left << c.right << h;
            EXPECT_FLOAT_EQ(got.width, want.width) << c.left << c.right << h;
            EXPECT_FLOAT_EQ(got.height, want.height) << c.left << c.right << h;
        }
        EXPECT_FLOAT_EQ(tile.halves[0].dest.x, -40.0f);
    }
}

TEST_F(StuntHudTest, ACrashDropsTheBackgroundsThenFadesTheFallingArrowsAndExpires) {
    KyBoatEntity* boat = addBoat();
    StuntHudDriver& driver = driverOf(boat);
    makeCombo(2, "UDLR");
    KyHUDStuntChainEntity chain;
    chain.postLoad();
    chain.tick(0.0f);
    driver.running = true;
    // Starting on the second stunt fills both tiles in one tick, the first of them from the
    // parent.
    driver.stunt = stunts[1].get();
    chain.tick(0.1f);
    ASSERT_EQ(chain.getTiles().size(), 2u);
    chain.onStuntFinished(boat, false);
    driver.running = false;
    // A tick of zero length enters "Crashed" without using up any of the fade, so t below counts
    // from its start.
    chain.tick(0.0f);
    ASSERT_STREQ(chain.getStateName(), "Crashed");
    // The backgrounds fade over the first 0.5 s. The arrows stay opaque until 1 s and are gone at
    // 1.5 s, so at 1.25 s they are at half.
    const struct {
        float at, back, arrows;
    } fades[] = {{0.25f, 0.5f, 1.0f}, {0.5f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {1.25f, 0.0f, 0.5f}, {1.5f, 0.0f, 0.0f}};
    float t = 0.0f;
    for (const auto& f : fades) {
        // The small margin keeps the rounding of the summed steps from adding a tick too many.
        while (t < f.at - 1e-4f) {
            chain.tick(0.05f);
            t += 0.05f;
        }
        ASSERT_STREQ(chain.getStateName(), "Crashed") << f.at;
        EXPECT_NEAR(chain.getBackAlpha(), f.back, 1e-3f) << f.at;
        EXPECT_NEAR(chain.getArrowAlpha(), f.arrows, 1e-3f) << f.at;
    }
    // Launched between the speed bounds, then pulled down by gravity 100.
    for (const KyHUDStuntChainEntity::Tile& tile : chain.getTiles())
        for (const KyHUDStuntChainEntity::Half& half : tile.halves) {
            EXPECT_GE(half.velocity.x, -100.0f);
            EXPECT_LE(half.velocity.x, 100.0f);
            // Subtracting s / t removes the random launch speed and leaves g * t / 2 = 100 * 1.5 /
            // 2 = 75. Moving by the new speed at each 0.05 s step would give 72.5, outside the
            // tolerance, so the fall has to be integrated more closely than that.
            EXPECT_NEAR(half.velocity.y - half.offset.y / 1.5f, 75.0f, 1.0f) << "v = v0 + g t, s = v0 t + g t^2 / 2";
            EXPECT_NE(half.angle, 0.0f);
        }
    // "Expired" on the first tick after 1.5 s, "Idle" on the next evaluation.
    int ticks = 0;
    // Thirty summed steps may land just under or over 1.5 s, so "Idle" comes after two ticks or
    // three.
    while (std::string(chain.getStateName()) != "Idle" && ticks < 10) {
        chain.tick(0.05f);
        ++ticks;
    }
    EXPECT_GE(ticks, 2);
    EXPECT_LE(ticks, 3);
    EXPECT_TRUE(chain.getTiles().empty());
}

TEST_F(StuntHudTest, TheWalkUpTheParentsStopsAtAMissingOrRepeatedParentAndAtTheCap) {
    makeCombo(3, "UUDDLR");
    EXPECT_EQ(KyHUDStuntChainEntity::walkParents(stunts[2].get(), 3).size(), 3u);
    EXPECT_EQ(KyHUDStuntChainEntity::walkParents(stunts[2].get(), 2).size(), 2u);
    // The walk now goes 2, 1, 0 and meets 2 again, so it ends at three stunts. The cap of 1000
    // shows that the repeat stops it and not the limit.
    stunts[0]->parent = stunts[2].get();  // a loop in broken data
    EXPECT_EQ(KyHUDStuntChainEntity::walkParents(stunts[2].get(), 10).size(), 3u);
    EXPECT_EQ(KyHUDStuntChainEntity::walkParents(stunts[2].get(), 1000).size(), 3u);
    stunts[1]->parent = stunts[1].get();
    EXPECT_EQ(KyHUDStuntChainEntity::walkParents(stunts[2].get(), 10).size(), 2u);

    // A stunt deeper than its parents and deeper than the cap.
    KyBoatEntity* boat = addBoat();
    StuntHudDriver& driver = driverOf(boat);
    // The depth sets the number of tiles, cut to the cap, while the parents only fill them. With
    // no parent just the last tile gets arrows. 32 tiles spaced 10 apart put it at 31 * 10 / 2 =
    // 155.
    KyStunt deep;
    deep.group = &group;
    deep.depth = 100000;
    deep.parent = nullptr;
    deep.leftGesture = 'L';
    deep.rightGesture = 'L';
    KyHUDStuntChainEntity chain;
    stuntSet(chain, "Spacing", R"({"X": 10, "Y": 0})");
    stuntSet(chain, "Left Arrow Rect", R"({"X": -40, "Y": 0, "W": 32, "H": 32})");
    chain.postLoad();
    chain.tick(0.0f);
    driver.running = true;
    driver.stunt = &deep;
    chain.tick(0.1f);
    ASSERT_EQ(chain.getTiles().size(), size_t(KyHUDStuntChainEntity::kMaxTiles));
    EXPECT_FLOAT_EQ(chain.getTiles().back().position.x, 155.0f) << "the last tile, centred on 31 steps";
    EXPECT_FLOAT_EQ(chain.getTiles().back().halves[0].dest.x, -40.0f) << "set up from the stunt";
    EXPECT_FLOAT_EQ(chain.getTiles()[0].halves[0].dest.x, 0.0f) << "no parent: an empty tile";
    // The slide is 10 units per tick here too, although the spacing is ten times smaller than in
    // the first test.
    EXPECT_FLOAT_EQ(chain.getTiles()[0].position.x, -10.0f) << "sliding in from 0";
    chain.preRelease();
}

namespace {
KyVector2 stuntUnits(float x, float y) { return KyVector2(x / 1620.0f, y / 1080.0f); }
}  // namespace

TEST_F(StuntHudTest, SwipesGiveLettersByLengthAndAngle) {
    KyHUDStuntGestureEntity gestures;
    // The letter needs a swipe longer than 8 units, and 12 are enough. Angles are taken in
    // authoring units, not in screen fractions: (20, 20) is 45 degrees and still sideways, though
    // its fractions 0.0123 and 0.0185 would look steeper. Negative dy is up.
    const struct {
        float dx, dy;
        char letter;
    } swipes[] = {{12.0f, 0.0f, 'R'}, {8.0f, 0.0f, 0},       {-12.0f, 0.0f, 'L'}, {0.0f, -12.0f, 'U'},
                  {0.0f, 12.0f, 'D'}, {20.0f, 20.0f, 'R'},   {-20.0f, -20.0f, 'L'},
                  {20.0f * 0.6427876f, 20.0f * 0.7660444f, 'D'}};  // 50 degrees below the horizontal
    for (const auto& s : swipes) EXPECT_EQ(gestures.classify(stuntUnits(s.dx, s.dy)), s.letter) << s.dx << "," << s.dy;
}

TEST_F(StuntHudTest, BothSidesTrackTheirFingersAndTheLettersClearAfterOneLifts) {
    KyBoatEntity boat;
    boat.setDriver(std::make_unique<KyHumanDriver>(boat));
    manager->addBoat(&boat);
    auto& human = static_cast<KyHumanDriver&>(*boat.getDriver());
    KyHUDStuntGestureEntity gestures;
    stuntSet(gestures, "Left Rect", R"({"X": 0, "Y": 0, "W": 810, "H": 1080})");
    stuntSet(gestures, "Right Rect", R"({"X": 810, "Y": 0, "W": 810, "H": 1080})");
    // The first argument tells the fingers apart; the second is 0 for down, 1 for lifted and 2 for
    // moved. The side comes from the rectangle a finger starts in.
    gestures.touch(3, 0, stuntUnits(200, 500));
    gestures.touch(5, 0, stuntUnits(1200, 500));
    gestures.touch(3, 2, stuntUnits(212, 500));
    gestures.touch(5, 2, stuntUnits(1200, 480));
    // A touch updates the letter at once, but the driver receives it only in tick.
    gestures.tick(0.1f);
    EXPECT_EQ(gestures.getLeft().gesture, 'R');
    EXPECT_EQ(gestures.getRight().gesture, 'U');
    EXPECT_EQ(human.onScreenGestures[0], 'R');
    EXPECT_EQ(human.onScreenGestures[1], 'U');
    gestures.touch(5, 2, stuntUnits(1200, 496));
    EXPECT_EQ(gestures.getRight().gesture, 0) << "back within the line length";
    gestures.touch(5, 2, stuntUnits(1200, 480));

    gestures.touch(3, 1, stuntUnits(212, 500));  // the left finger lifts
    EXPECT_FALSE(gestures.getLeft().active);
    EXPECT_TRUE(gestures.getRight().active);
    // Lifting one finger starts the time-out, which lies between 0.3 and 0.6 s. When it runs out
    // both letters go, although the right finger is still down.
    gestures.tick(0.3f);
    EXPECT_EQ(human.onScreenGestures[0], 'R') << "still within the time-out";
    gestures.tick(0.3f);
    EXPECT_EQ(gestures.getLeft().gesture, 0);
    EXPECT_EQ(gestures.getRight().gesture, 0) << "both clear together";
    EXPECT_EQ(human.onScreenGestures[1], 0);

    // In split screen the touches are tracked but no driver hears of them.
    KyBoatEntity second;
    second.setDriver(std::make_unique<KyHumanDriver>(second));
    manager->addBoat(&second);
    gestures.touch(7, 0, stuntUnits(300, 300));
    gestures.touch(8, 0, stuntUnits(1300, 300));
    gestures.touch(7, 2, stuntUnits(300, 320));
    gestures.tick(0.1f);
    EXPECT_EQ(gestures.getLeft().gesture, 'D');
    // The letter was cleared above, so a 'D' passed on by mistake would show here.
    EXPECT_EQ(human.onScreenGestures[0], 0);
    // Both boats are locals that end before the manager does, so they are taken out of it first.
    manager->removeBoat(&second);
    manager->removeBoat(&boat);
}

TEST_F(StuntHudTest, AScoreGainGrowsRisesAndFadesOverItsDuration) {
    KyBoatEntity* boat = addBoat();
    KyHUDStuntScoreFlourishEntity flourish;
    flourish.postLoad();
    flourish.tick(0.1f);
    EXPECT_FALSE(flourish.isActive()) << "no gain yet";
    boat->stuntScore = 1500;
    flourish.tick(0.1f);
    ASSERT_TRUE(flourish.isActive());
    EXPECT_EQ(flourish.getText(), "+1500");
    const KyVector2 start = flourish.getStartPosition();
    // All three run straight with the progress p: scale 1 + 3p, rise -400p (up, as y grows
    // downwards) and alpha 1 - p.
    const struct {
        float p, scale, rise, alpha;
    } looks[] = {{0.0f, 1.0f, 0.0f, 1.0f}, {0.5f, 2.5f, -200.0f, 0.5f}, {1.0f, 4.0f, -400.0f, 0.0f}};
    for (const auto& l : looks) {
        const KyHUDStuntScoreFlourishEntity::Look look = flourish.getLook(l.p);
        EXPECT_FLOAT_EQ(look.scale, l.scale) << l.p;
        EXPECT_FLOAT_EQ(look.position.y - start.y, l.rise) << l.p;
        EXPECT_FLOAT_EQ(look.position.x, start.x) << l.p;
        EXPECT_FLOAT_EQ(look.alpha, l.alpha) << l.p;
    }
    // The tick that sees the gain leaves the timer at 0, so 19 more bring it to 1.9 s. The 21
    // ticks further down pass the end with one to spare for rounding.
    for (int i = 0; i < 19; ++i) flourish.tick(0.1f);
    EXPECT_TRUE(flourish.isActive());
    boat->stuntScore = 1700;
    flourish.tick(0.1f);
    EXPECT_EQ(flourish.getText(), "+200") << "a rise restarts it with the new gain only";
    EXPECT_FLOAT_EQ(flourish.getTimer(), 0.0f);
    for (int i = 0; i < 21; ++i) flourish.tick(0.1f);
    EXPECT_FALSE(flourish.isActive());
}

// The on-screen controls on a machine that reports a touch screen, with
// touch method A.
struct OnScreenTest : StuntHudTest {
    void SetUp() override {
        StuntHudTest::SetUp();
        // The touch screen is reported before any control is built, since the mask of a control
        // depends on it.
        sys.touchPresent = true;
        input.create();
        ASSERT_TRUE(input->initFromData(parse(R"({"Axes": [{"Name": "Steering"}], "Buttons": [{"Name": "Boost"}]})"),
                                        "Full"));
        KyGameTextEntity::hooks().controlMethod = [] { return 3; };
    }
    void TearDown() override {
        // The hook is shared by the whole program, so it must not outlast this test.
        KyGameTextEntity::hooks().controlMethod = nullptr;
        input.reset();
    }
    float injected() { return input->findAxis(0, "Steering")->injected; }
    KyFakeSys sys;
    KyScopedComponent<KyInputManager> input;
};

TEST_F(OnScreenTest, ATouchedControlInjectsOncePerTickAndOnlyForOneLocalPlayer) {
    addBoat();
    KyHUDOnScreenAxisEntity left;
    stuntSet(left, "Axis Name", "\"Steering\"");
    stuntSet(left, "Axis Direction", "\"negative\"");
    stuntSet(left, "Touch Rect", R"({"X": 0, "Y": 540, "W": 400, "H": 540})");
    left.postLoad();
    EXPECT_EQ(left.getEffectiveMask(), 28u);
    ASSERT_TRUE(left.isActive());

    left.onTouch(0, 0, stuntUnits(100, 800));
    left.onTouch(4, 0, stuntUnits(300, 900));
    left.tick();
    EXPECT_FLOAT_EQ(injected(), -1.0f) << "two fingers, one push";
    // The input manager takes over the injected value and resets it, so the control has to inject
    // again on every tick. isPressed then reads the resulting axis and not the fingers.
    input->tick(0.1f);
    EXPECT_FLOAT_EQ(injected(), 0.0f);
    EXPECT_TRUE(left.isPressed()) << "the raw steering leans the control's way";

    // A finger sliding out stops the input although it is still down.
    left.onTouch(0, 2, stuntUnits(600, 800));
    left.onTouch(4, 1, stuntUnits(300, 900));
    left.tick();
    EXPECT_FLOAT_EQ(injected(), -1.0f) << "the released touch counts once more";
    input->tick(0.1f);
    left.tick();
    EXPECT_FLOAT_EQ(injected(), 0.0f);
    EXPECT_EQ(left.getTouchCount(), 1u) << "the released touch has gone";

    // A tap between two ticks still gives one frame.
    KyHUDOnScreenButtonEntity boost;
    stuntSet(boost, "Button Name", "\"Boost\"");
    stuntSet(boost, "Touch Rect", R"({"X": 1400, "Y": 800, "W": 200, "H": 200})");
    boost.postLoad();
    boost.onTouch(2, 0, stuntUnits(1500, 900));
    boost.onTouch(2, 1, stuntUnits(1500, 900));
    // The lifted touch still counts in this tick and is removed by it, so the button is pressed
    // for exactly one frame.
    boost.tick();
    EXPECT_TRUE(input->findButton(0, "Boost")->injected);
    EXPECT_EQ(boost.getTouchCount(), 0u);

    // Split screen: touches are recorded and dropped, nothing is injected.
    input->tick(0.1f);
    // The second local boat alone switches the control off; its mask and touch screen are
    // unchanged.
    addBoat();
    left.onTouch(9, 0, stuntUnits(100, 800));
    left.tick();
    EXPECT_FALSE(left.isActive());
    EXPECT_FLOAT_EQ(injected(), 0.0f);
    EXPECT_EQ(left.getTouchCount(), 2u) << "the finger held since and the new one";

    // Without a touch screen the default mask never shows.
    sys.touchPresent = false;
    KyHUDOnScreenAxisEntity bare;
    bare.postLoad();
    EXPECT_EQ(bare.getEffectiveMask(), 0u);
}
