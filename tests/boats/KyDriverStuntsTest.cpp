// The stunt table read from sheet rows, and one driver's stunts on a boat in
// the test world: timing windows against the water, rotation, combos and
// rewards.
#include "KyBoatRecorderLink.h"
#include "KyBoatWorld.h"
#include "KyDriverStunts.h"
#include "KyEventManager.h"
#include "KyHash.h"
#include "KyRigidBody.h"
#include "KyParseJson.h"
#include "KyStuntTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// The first row names the columns and each later row is one group. TimeFactor divides a stunt's
// length: 1 s in "Big" plays in 0.5 s.
const char* const kGroups = R"([
  ["Name", "BlendInTime", "BlendOutTime", "TimeFactor", "PreSafetyWindow", "PostSafetyWindow", "BoostAmount", "Score", "Cost", "Level"],
  ["Basic", 0.25, 0.25, 1, 0.25, 0.25, 0.9, 100, 0, 1],
  ["Big", 0.25, 0.25, 2, 0.25, 0.25, 4.6, 300, 500, 1]
])";
// Row order matters, since a Parent must name a stunt from an earlier row. "Twist" therefore
// follows "Spin", and the last row repeats the name "Spin" in another group to show how duplicates
// are found.
const char* const kStunts = R"([
  ["Name", "Group", "Parent", "ComboWindow", "LeftGesture", "RightGesture", "RotX", "RotY", "RotZ", "RotRamp", "Animation", "Detach"],
  ["Spin", "Basic", "", 0.75, "Right", "Right", 0, 0, 360, 0.25, "", 0],
  ["Still", "Basic", "", 0, "Up", "", 0, 0, 360, 0, "", 1.0],
  ["Twist", "Big", "Spin", 0, "Down", "Down", 0, 0, 0, 0, "", 1],
  ["Lost", "Nowhere", "", 0, "Left", "Left", 0, 0, 0, 0, "", 0],
  ["Orphan", "Basic", "Missing", 0, "Left", "Left", 0, 0, 0, 0, "", 0],
  ["Spin", "Big", "", 0, "Left", "Right", 0, 0, 0, 0, "", 0]
])";

// Every stunt lasts 1 s at time factor 1.
void loadTable(KyStuntTable& table) {
    // The callback supplies the clip length that the sheets do not hold. With a fixed 1 s, the
    // times in the tests follow from the TimeFactor and the windows alone.
    table.load(parse(kGroups), parse(kStunts), [](KyStunt& s, const char*) { s.animationLength = 1.0f; });
}
}  // namespace

TEST(KyStuntTable, BuildsTheTreeAndSkipsRowsThatCannotBePlaced) {
    KyStuntTable table;
    loadTable(table);
    ASSERT_EQ(table.getGroups().size(), 2u);
    const KyStuntGroup& basic = *table.getGroups()[0];
    EXPECT_EQ(basic.nameHash, hashFnv32("Basic"));
    EXPECT_FLOAT_EQ(basic.boostAmount, 0.9f);
    EXPECT_EQ(basic.score, 100);

    // "Lost" names no group and "Orphan" no earlier stunt: both left out.
    const auto& roots = table.getRootStunts();
    // The roots are "Spin", "Still" and the second "Spin", in row order. "Twist" is a child and so
    // is not among them.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name, "Spin");
    EXPECT_EQ(roots[1]->name, "Still");
    EXPECT_EQ(KyStuntTable::findStunt(roots, hashFnv32("Lost")), nullptr);
    EXPECT_EQ(KyStuntTable::findStunt(roots, hashFnv32("Orphan")), nullptr);

    // A follow-up lives under its parent only.
    EXPECT_EQ(KyStuntTable::findStunt(roots, hashFnv32("Twist")), nullptr);
    const KyStunt* twist = KyStuntTable::findStunt(roots[0]->followUps, hashFnv32("Twist"));
    ASSERT_NE(twist, nullptr);
    EXPECT_EQ(twist->parent, roots[0].get());
    EXPECT_EQ(twist->depth, 1);

    // Two stunts named alike both exist; the hash finds the later one.
    EXPECT_EQ(KyStuntTable::findStunt(roots, hashFnv32("Spin")), roots[0].get());
    // The two lookups differ on duplicates: findStunt gives the first match in the list it is
    // handed, while findAnyStunt searches the whole table and gives the stunt loaded last, here
    // the "Spin" of group "Big".
    EXPECT_EQ(table.findAnyStunt(hashFnv32("Spin")), roots[2].get());

    // Gestures are first letters, an empty cell 0; "Detach" is a non-zero number.
    EXPECT_EQ(roots[0]->leftGesture, 'R');
    EXPECT_EQ(roots[1]->leftGesture, 'U');
    EXPECT_EQ(roots[1]->rightGesture, 0);
    EXPECT_FALSE(roots[0]->detach);
    EXPECT_TRUE(roots[1]->detach);
    EXPECT_TRUE(twist->detach);
    // "Spin" and "Still". "Orphan" names "Basic" too, but a skipped row is not added to its group
    // either.
    EXPECT_EQ(basic.stunts.size(), 2u);
    EXPECT_FLOAT_EQ(twist->getDuration(), 0.5f) << "time factor 2";
}

TEST(KyStuntTable, SheetsWithoutRowsGiveNothing) {
    KyStuntTable table;
    table.load(parse("[]"), parse(R"([["Name"]])"));
    EXPECT_TRUE(table.getGroups().empty());
    EXPECT_TRUE(table.getRootStunts().empty());
    // Loading again replaces the earlier contents. Null groups are accepted and leave each stunt
    // row without a group to belong to.
    table.load(KyJsonContainer::null, parse(kStunts));
    EXPECT_TRUE(table.getRootStunts().empty()) << "no group, so every stunt is skipped";
}

// Runs KyDriverStunts directly on a boat, without a driver. The tests tick the stunts and not the
// physics world, and set touchingWater by hand, so the water contact changes exactly at the tick a
// test chooses.
class KyDriverStuntsTest : public ::testing::Test {
protected:
    // An eighth of a second is exact in binary, so sums of steps land exactly on the window
    // limits, such as 2 x 0.125 = 0.25.
    static constexpr float kStep = 0.125f;

    void SetUp() override {
        events.create();
        loadTable(table);
        // The current table is a global pointer to a member of this fixture. TearDown clears it
        // before the table is destroyed.
        KyStuntTable::setCurrent(&table);
        boat.getBody().setLinearVelocity(btVector3(0, 10, 20));
        stunts.callbacks.startEffects = [this](const char* set) { effects.push_back(set); };
        // A repeated stunt loses 30 points and 0.5 boost for each earlier time, but never pays
        // less than 50 points and 0.2 boost.
        stunts.repetition.scorePenalty = 30;
        stunts.repetition.minScore = 50;
        stunts.repetition.boostPenalty = 0.5f;
        stunts.repetition.minBoost = 0.2f;
        finished.registerHandler("OnStuntFinished", [this](const KyParams& p) {
            KyParams::KyAccessor a(p);
            // The accessor reads the parameters in order, so the entity has to be read and dropped
            // to reach the flag that tells whether the stunt succeeded.
            a.getEntity();
            results.push_back(a.getBool());
        });
    }
    void TearDown() override { KyStuntTable::setCurrent(nullptr); }

    // Index 0 is "Spin", 1 is "Still" and 2 the second "Spin". The index is not checked.
    const KyStunt* root(int i) const { return table.getRootStunts()[size_t(i)].get(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) stunts.tick(kStep);
    }

    KyScopedComponent<KyEventManager> events;
    KyBoatWorld world;
    // The world owns the boat and this is a reference to it. The declaration order matters: world
    // must be built before boat, and boat before stunts, which is constructed with it.
    KyBoatEntity& boat = world.addBoat(KyVector3(0.0f, 0.0f, 20.0f));
    KyStuntTable table;
    KyDriverStunts stunts{boat};
    KyEventMap finished;
    std::vector<std::string> effects;
    std::vector<bool> results;
};

TEST_F(KyDriverStuntsTest, WaterAtThePreSafetyWindowAbortsAndJustAfterItCrashes) {
    boat.getHull().touchingWater = false;
    stunts.setStunt(root(0));
    ticks(1);
    EXPECT_EQ(stunts.getState(), KyDriverStunts::State::Stunt);
    EXPECT_TRUE(stunts.hasConstraint());
    boat.getHull().touchingWater = true;
    ticks(1);  // t = 0.25, the window's end
    EXPECT_FALSE(boat.isCrashPending());
    ticks(1);
    EXPECT_EQ(stunts.getState(), KyDriverStunts::State::AbortStunt);
    EXPECT_FALSE(stunts.hasConstraint());
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(effects.empty()) << "no reward";
    // The abort blend gives the drive weight back at 4 per second.
    for (int i = 0; i < 3 && stunts.getState() == KyDriverStunts::State::AbortStunt; ++i) ticks(1);
    EXPECT_EQ(stunts.getState(), KyDriverStunts::State::Drive);
    EXPECT_FLOAT_EQ(stunts.getDriveWeight(), 1.0f);
    EXPECT_TRUE(stunts.getAnimations().empty());

    boat.getHull().touchingWater = false;
    stunts.setStunt(root(0));
    ticks(2);
    boat.getHull().touchingWater = true;
    ticks(1);  // t = 0.375: after the window, before the last 0.25 s
    // The stunt lasts 1 s with safety windows of 0.25 s at both ends, so water between 0.25 and
    // 0.75 s is a crash. The tick only marks the crash as pending: the stunt stays in its state
    // until onRagdoll ends it and releases the constraint.
    EXPECT_TRUE(boat.isCrashPending());
    EXPECT_EQ(stunts.getState(), KyDriverStunts::State::Stunt);
    stunts.onRagdoll();
    EXPECT_FALSE(stunts.isActive());
    EXPECT_FALSE(stunts.hasConstraint());
    EXPECT_TRUE(effects.empty());
}

TEST_F(KyDriverStuntsTest, RampZeroTurnsNothingYetEndsDoneAndRewardsFall) {
    boat.getHull().touchingWater = false;
    stunts.setStunt(root(1));  // "Still": ramp 0
    // Ten ticks are 1.25 s, more than the 1 s stunt, so it ends within them and the driver is back
    // in Drive.
    ticks(10);
    EXPECT_EQ(stunts.getState(), KyDriverStunts::State::Drive);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(effects, std::vector<std::string>{"Reward1"}) << "round(0.9) / 2 = 0, raised to 1";
    EXPECT_EQ(boat.stuntScore, 100);
    EXPECT_NEAR(boat.getBoostEnergy(), 0.9f, 1e-5f);

    stunts.setStunt(root(1));
    ticks(10);
    // The second run adds 100 - 30 = 70 to the first 100.
    EXPECT_EQ(boat.stuntScore, 170) << "second time: 100 - 30";
    // The second run pays 0.9 - 0.5 = 0.4 on top of the 0.9 already there.
    EXPECT_NEAR(boat.getBoostEnergy(), 1.3f, 1e-5f) << "0.9 - 0.5";
    for (int i = 0; i < 3; ++i) {
        stunts.setStunt(root(1));
        ticks(10);
    }
    // The third run would pay 100 - 60 = 40 and is raised to 50. The fourth and fifth would pay
    // still less and get 50 as well, which makes 320 in all.
    EXPECT_EQ(boat.stuntScore, 170 + 50 + 50 + 50) << "down to the minimum";
}

TEST_F(KyDriverStuntsTest, TheRotationAddsUpToTheStuntsTurn) {
    boat.getHull().touchingWater = false;
    stunts.setStunt(root(0));  // 360 degrees about Z over 1 s
    float last = 0.0f;
    // 240 steps of 1/240 s cover the whole second. The ramp of 0.25 changes how fast the driver
    // turns along the way, but the sum must still come to the full 360 degrees, 2 pi in radians.
    // The tolerance of 0.1 leaves room for the error of adding up steps.
    for (int i = 0; i < 240; ++i) {
        stunts.tick(1.0f / 240.0f);
        last = stunts.getAngles()[2];
    }
    EXPECT_NEAR(last, 2.0f * 3.1415927f, 0.1f);
    EXPECT_FLOAT_EQ(stunts.getAngles()[0], 0.0f);
}

TEST_F(KyDriverStuntsTest, AComboKeepsTheElapsedTimeAndABigRewardStartsTheSecondSet) {
    boat.getHull().touchingWater = false;
    stunts.setStunt(root(0));  // "Spin", time factor 1
    ticks(4);
    ASSERT_EQ(stunts.getAnimations().size(), 1u);
    EXPECT_FLOAT_EQ(stunts.getAnimations()[0].localTime, 0.5f);
    const KyStunt* twist = root(0)->followUps[0].get();  // time factor 2
    // Called directly, so no gesture is needed. The follow-up gets its own animation next to the
    // running one and takes over the elapsed share of the stunt: 0.5 s at factor 1 becomes a local
    // time of 1.0 at factor 2.
    stunts.startComboStunt(twist);
    ASSERT_EQ(stunts.getAnimations().size(), 2u);
    EXPECT_FLOAT_EQ(stunts.getAnimations()[1].localTime, 1.0f) << "0.5 / 1 x 2";
    EXPECT_EQ(stunts.getStunt(), twist);
    ticks(2);
    EXPECT_EQ(stunts.getState(), KyDriverStunts::State::Drive);
    // round(4.6) is 5, and 5 / 2 in integers is 2, hence the second set.
    EXPECT_EQ(effects, std::vector<std::string>{"Reward2"}) << "round(4.6) / 2";
    // Only the follow-up's group pays. The 100 points of "Spin", which the combo replaced, are not
    // added.
    EXPECT_EQ(boat.stuntScore, 300);
}

namespace {
// The stunt events a boat's recording is told, with their name hashes.
struct DriverStuntsRecording final : KyBoatRecorderLink {
    void recordRagdollStart(const float*, const float*) override { events.push_back({kRagdollStart, 0}); }
    void recordRagdollEnd() override { events.push_back({kRagdollEnd, 0}); }
    void recordStuntStart(uint32_t hash) override { events.push_back({kStuntStart, hash}); }
    void recordStuntChain(uint32_t hash) override { events.push_back({kStuntChain, hash}); }
    void recordStuntEnd() override { events.push_back({kStuntEnd, 0}); }
    std::vector<std::pair<int, uint32_t>> events;
};
}  // namespace

TEST_F(KyDriverStuntsTest, ARecordedBoatRecordsTheStuntItsComboAndItsEnd) {
    DriverStuntsRecording recording;
    boat.recorder = &recording;
    boat.getHull().touchingWater = false;
    stunts.setStunt(root(0));
    ticks(4);
    // The combo is told as a chain event. There is no end event for "Spin" in between, and the
    // single end closes the whole run.
    stunts.startComboStunt(root(0)->followUps[0].get());
    ticks(2);
    ASSERT_EQ(stunts.getState(), KyDriverStunts::State::Drive);
    const std::vector<std::pair<int, uint32_t>> expected = {{KyBoatRecorderLink::kStuntStart, hashFnv32("Spin")},
                                                            {KyBoatRecorderLink::kStuntChain, hashFnv32("Twist")},
                                                            {KyBoatRecorderLink::kStuntEnd, 0u}};
    EXPECT_EQ(recording.events, expected);
    // The boat outlives this local recording, so its pointer is cleared before the recording goes.
    boat.recorder = nullptr;
}

TEST_F(KyDriverStuntsTest, TheStuntContactTakesWhatTheBoatTouchedInTheAirAndWhatItTouchesDuringTheStunt) {
    boat.getHull().touchingWater = false;
    stunts.setStunt(root(1));
    ticks(1);
    ASSERT_EQ(stunts.getState(), KyDriverStunts::State::Stunt);
    EXPECT_FALSE(stunts.hasStuntContact());
    boat.contactFlag = true;  // a contact in the step before this decision tick
    // The decision tick takes up contactFlag, and the stunt tick after it sees the contact. The
    // water flag is set again in between, so that the stunt tick finds the boat airborne whatever
    // the decision tick left there.
    boat.tickDecision(kStep);
    boat.getHull().touchingWater = false;
    ticks(1);
    EXPECT_TRUE(stunts.hasStuntContact()) << "touched during the stunt";
    ticks(10);
    ASSERT_EQ(stunts.getState(), KyDriverStunts::State::Drive);
    // Still airborne with that contact: the next stunt starts touched.
    stunts.setStunt(root(1));
    ticks(1);
    EXPECT_TRUE(stunts.hasStuntContact());
    ticks(10);
    // Back on the water the contact is forgotten.
    boat.getHull().touchingWater = true;
    // A decision tick with the hull on the water is what clears the remembered contact. Setting
    // the flag without this tick would not show that.
    boat.tickDecision(kStep);
    boat.getHull().touchingWater = false;
    stunts.setStunt(root(1));
    ticks(1);
    EXPECT_FALSE(stunts.hasStuntContact());
}
