// A boat's particle effects against a recording particle service: which
// lists run for local and other boats, boost stopping hard, bones and the
// velocity frame placing the effects, and effects that cannot be made; and
// on the particle system itself, the boat links and the spray sheet.
#include "KyBoatEntity.h"
#include "KyBoatPfxController.h"
#include "KyBoatVisual.h"
#include "KyBoatWorld.h"
#include "KyFastContainerData.h"
#include "KyGamePfxRegistration.h"
#include "KyGfxDrawParams.h"
#include "KyParseJson.h"
#include "KyPfx.h"
#include "KyPfxEmitBoatHullInstance.h"
#include "KyPfxEmitBoatThrustQuadFountainInstance.h"
#include "KyPfxServiceIF.h"
#include "KyPfxSystemInstanceIF.h"
#include "KyRigidBody.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// Stands in for a real effect: it simulates nothing and only keeps the state, counts and last
// transform that the tests read back.
class RecordingEffect final : public KyPfxSystemInstanceIF {
public:
    explicit RecordingEffect(std::string path) : name(std::move(path)) {}
    void start() override {
        running = true;
        ++starts;
    }
    // Only the latest kind of stop is kept, so a test has to check it before another stop
    // overwrites it.
    void stop(bool hardKill) override {
        running = false;
        lastStopHard = hardKill;
    }
    void tick(float, bool) override { ++ticks; }
    void draw(const KyGfxDrawParams&) override { ++draws; }
    // A 2 m cube around the placed position, so the controller has a non-empty box to merge into
    // its bounds.
    KyAabb getWorldBounds() const override {
        return KyAabb(transform.getTranslation() - KyVector3(1, 1, 1), transform.getTranslation() + KyVector3(1, 1, 1));
    }
    int32_t setSplashRagdoll(KyRagdollIF*) override { return 0; }
    // Keeps the placement and drops the second argument; the position tests read this matrix.
    void setTransform(const KyMatrix& m, const KyVector3&) override { transform = m; }

    std::string name;
    bool running = false, lastStopHard = false;
    int starts = 0, ticks = 0, draws = 0;
    KyMatrix transform = KyMatrix::kIdentity;
};

// Makes every effect whose name does not start with "Missing".
class RecordingPfx final : public KyPfxServiceIF {
public:
    // Registers itself as the global service for its own lifetime, so it has to exist before a
    // controller starts and makes its effects.
    RecordingPfx() { setInstance(this); }
    ~RecordingPfx() override { setInstance(nullptr); }
    KyPfxSystemInstanceIF* createSystemInstance(const char* path) override {
        // rfind with position 0 can only match at the very start, which makes this a prefix test.
        // The null return plays the effect that cannot be made.
        if (std::string(path).rfind("Missing", 0) == 0) return nullptr;
        // The vector owns the effects through pointers, so the raw pointer handed out stays valid
        // when the vector grows.
        made.push_back(std::make_unique<RecordingEffect>(path));
        return made.back().get();
    }
    // Only counts and does not destroy, so tests can still inspect an effect after the controller
    // let it go. A pointer not made here adds nothing.
    void releaseSystemInstance(KyPfxSystemInstanceIF* instance) override {
        for (auto& m : made)
            if (m.get() == instance) ++released;
    }
    // Gives the first effect made under that name, or null if there is none; callers assert on
    // null where the effect's existence is itself in question.
    RecordingEffect* find(const std::string& name) const {
        for (const auto& m : made)
            if (m->name == name) return m.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<RecordingEffect>> made;
    int released = 0;
};

// Replaces the boat's own boost decision with a plain switch, so boost effects can be tested
// without driving an engine.
class BoostingBoat final : public KyBoatEntity {
public:
    bool isBoosting() const override { return boosting; }
    bool boosting = false;
};

// Bone 0 "Tail" of a model, at `at`.
class OneBone final : public KyBoatPfxController::BoneSource {
public:
    explicit OneBone(const char* bone, const KyVector3& at) : m_bone(bone) { m_matrix.setTranslation(at); }
    int32_t findBone(const char* name) const override { return m_bone == name ? 0 : -1; }
    // The matrix is written for any index; the return value alone says whether it belongs to a
    // bone.
    bool getBoneMatrix(int32_t index, KyMatrix& out) const override {
        out = m_matrix;
        return index == 0;
    }

private:
    std::string m_bone;
    KyMatrix m_matrix = KyMatrix::kIdentity;
};

// Each list names its own effect so it can be found by name. "Thrust" names a bone on both the
// boat and the driver to test which wins, and "Boost" sits 2 m back in a frame turned to the
// velocity.
const char* const kPfx = R"({"HullEffect": "Hull",
  "ThrustEffects": [{"Effect": "Thrust", "BoatBone": "Tail", "DriverBone": "Head"}, {"Effect": "MissingThrust"}],
  "SpeedEffects": [{"Effect": "Speed"}], "DraftEffects": [{"Effect": "Draft"}],
  "BoostEffects": [{"Effect": "Boost", "VelOrient": true, "PosOffset": {"X": 0, "Y": -2, "Z": 0}}],
  "SubmergeEffects": [{"Effect": "Submerge"}], "TransformedEffects": [{"Effect": "Transformed"}]})";
}  // namespace

// Members are destroyed in reverse order, so the controller goes first, while the boat and the
// service it uses still exist.
class KyBoatPfxControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        KyMatrix m = KyMatrix::kIdentity;
        // The model stands 10 m along X so that an effect left in model space would show up at the
        // wrong place.
        m.setTranslation(KyVector3(10.0f, 0.0f, 0.0f));
        boat.setModelTransform(m);
        pfx.load(parse(kPfx));
    }
    RecordingPfx service;
    BoostingBoat boat;
    KyBoatPfxController pfx{boat};
    KyBoatPfxController::Levels levels;
};

TEST_F(KyBoatPfxControllerTest, OtherBoatsNeverShowSpeedDraftOrSubmergeEffects) {
    pfx.start();
    EXPECT_EQ(pfx.getEntries(KyBoatPfxController::kThrust).size(), 1u) << "an effect that cannot be made is dropped";
    ASSERT_NE(service.find("Hull"), nullptr);
    EXPECT_TRUE(service.find("Hull")->running);
    EXPECT_TRUE(service.find("Thrust")->running) << "thrust runs while the boat is in play";
    // Every level is raised to 1, so the localHuman flag is the only thing that differs between
    // the two passes below.
    levels.soaring = levels.draft = 1.0f;
    levels.transformPosition = 1.0f;
    levels.submergedFraction = 1.0f;
    for (bool local : {false, true}) {
        boat.localHuman = local;
        pfx.tick(1.0f / 30.0f, levels);
        EXPECT_EQ(service.find("Speed")->running, local);
        EXPECT_EQ(service.find("Draft")->running, local);
        EXPECT_EQ(service.find("Submerge")->running, local);
        EXPECT_EQ(service.find("Transformed")->running, local) << "no configuration: model complexity 0";
    }
    // The loop ended with a local boat, so this tick is a change from followed to not followed and
    // has to stop the running effects.
    boat.localHuman = false;
    pfx.tick(1.0f / 30.0f, levels);
    EXPECT_TRUE(service.find("Speed")->lastStopHard) << "a boat that is no longer followed drops its particles";
    EXPECT_TRUE(pfx.hasBounds());
}

TEST_F(KyBoatPfxControllerTest, BoostEffectsRunWhileBoostingAndStopHard) {
    pfx.start();
    RecordingEffect* boost = service.find("Boost");
    ASSERT_NE(boost, nullptr);
    // A first tick without boost shows that start alone does not set the boost effect running.
    pfx.tick(0.1f, levels);
    EXPECT_FALSE(boost->running);
    boat.boosting = true;  // off the water too: the hull plays no part
    pfx.tick(0.1f, levels);
    EXPECT_TRUE(boost->running);
    // Standing still: the velocity-oriented entry follows the model matrix.
    EXPECT_FLOAT_EQ(boost->transform.getTranslation().x, 10.0f);
    // The model's origin (10, 0, 0) plus the offset (0, -2, 0) gives (10, -2, 0).
    EXPECT_FLOAT_EQ(boost->transform.getTranslation().y, -2.0f);
    boat.boosting = false;
    pfx.tick(0.1f, levels);
    EXPECT_FALSE(boost->running);
    EXPECT_TRUE(boost->lastStopHard);
    EXPECT_EQ(boost->starts, 1) << "switched on state changes only";
}

TEST_F(KyBoatPfxControllerTest, BonesAndVelocityPlaceTheEffects) {
    // Bone positions are in model space: the tail lands at (10, -3, 0.5) in the world, while the
    // head would give (10, 1, 2).
    const OneBone tail("Tail", KyVector3(0.0f, -3.0f, 0.5f));
    const OneBone head("Head", KyVector3(0.0f, 1.0f, 2.0f));
    pfx.start(&tail, &head);
    levels.velocity = KyVector3(5, 0, 0);  // moving along +X
    pfx.tick(0.1f, levels);
    const KyVector3 thrust = service.find("Thrust")->transform.getTranslation();
    EXPECT_FLOAT_EQ(thrust.x, 10.0f) << "the boat bone wins over the driver bone";
    EXPECT_FLOAT_EQ(thrust.y, -3.0f);
    EXPECT_FLOAT_EQ(thrust.z, 0.5f);
    // The boost offset 2 m behind along the velocity, not along the bow.
    boat.boosting = true;
    pfx.tick(0.1f, levels);
    const KyVector3 boost = service.find("Boost")->transform.getTranslation();
    // With travel along +X, the offset of -2 on Y turns into -2 on X: 10 - 2 = 8, and Y returns to
    // 0. The turn costs some rounding, hence the tolerance.
    EXPECT_NEAR(boost.x, 8.0f, 1e-4f);
    EXPECT_NEAR(boost.y, 0.0f, 1e-4f);

    // Draw counts add up over both calls, so the first must leave 0 for the second to make exactly
    // 1.
    pfx.draw(KyGfxDrawParams(), false);
    EXPECT_EQ(service.find("Draft")->draws, 0) << "drafts only where the viewport follows this boat";
    pfx.draw(KyGfxDrawParams(), true);
    EXPECT_EQ(service.find("Draft")->draws, 1);
    pfx.stop();
    // Each effect made has to be released once; "MissingThrust" was never stored in made, so it is
    // not expected here.
    EXPECT_EQ(service.released, int(service.made.size()));
    EXPECT_TRUE(pfx.getEntries(KyBoatPfxController::kBoost).empty());
}

// In the race the boat's build tick ticks its effects every frame, placed
// from the decision tick's copies, and its normal pass draws them; the
// reflection pass does not.
TEST(KyBoatPfxControllerInPlay, TheBuildTickTicksTheShippedSprayAndTheNormalPassDrawsIt) {
    // Declared before the world so that the boat added below finds this service when it makes its
    // effects.
    RecordingPfx service;
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    RecordingEffect* thrust = service.find("Boat/Thrust");
    ASSERT_NE(thrust, nullptr) << "BoatDB's sample boat names its thrust spray";
    EXPECT_TRUE(thrust->running);
    w.frames(3);
    // Counted after the frames have run, because those may tick the effect too; only the one
    // tickBuild call may add to it.
    const int before = thrust->ticks;
    boat.getVisual().tickBuild(KyBoatWorld::kFrame);
    EXPECT_EQ(thrust->ticks, before + 1);
    // Taking the difference removes wherever the boat has moved to in those frames and leaves the
    // jet's own offset.
    const KyVector3 jet = thrust->transform.getTranslation() - boat.getModelTransform().getTranslation();
    EXPECT_NEAR(jet.y, -2.1f, 1e-3f) << "at the jet, behind the stern";
    EXPECT_TRUE(boat.getPfx().hasBounds());

    KyGfxDrawParams params(boat.getCamera());
    params.eye = boat.getModelTransform().getTranslation() + KyVector3(0, -8, 3);
    params.flag = true;  // the water's reflection
    boat.getVisual().draw(params);
    EXPECT_EQ(thrust->draws, 0);
    // The same parameters are used again with only the flag changed, so the flag alone decides
    // whether the spray is drawn.
    params.flag = false;
    boat.getVisual().draw(params);
    EXPECT_EQ(thrust->draws, 1);
}

// The same controller on the particle system itself, with the game's boat
// effect classes: the hull effect's emitters take the controller and the
// spray's hull outline, the thrust fountains take the boat, and the spray
// sheet follows "SprayEmitter".

namespace {
// Each system holds one pattern with one emitter, so the first process found is the emitter under
// test.
const char* const kBoatEffects = R"({"ChildNodes": {
  "Hull": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern",
    "BaseType": "pattern", "ChildNodes": {"Emit": {"Type": "KyPfxEmitBoatHull", "BaseType": "process"}}}}},
  "Thrust": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern",
    "BaseType": "pattern", "ChildNodes": {"Emit": {"Type": "KyPfxEmitBoatThrustQuadFountain", "BaseType": "process"}}}}}}})";

// The downcast holds only for effects made by the particle system itself, not for a
// RecordingEffect. Both getHead results are used unchecked, so the effect needs at least one
// pattern.
KyPfxProcessInstance* firstProcessOf(KyPfxSystemInstanceIF* effect) {
    auto* system = static_cast<KyPfxSystemInstance*>(effect);
    return system->getPatternInstances().getHead()->getProcessInstances().getHead();
}
}  // namespace

class KyBoatPfxControllerSprayTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pfx = KyPfx::create();
        ASSERT_TRUE(m_pfx->init());
        KyTypeRegistry table;
        registerGamePfxTypes(table);
        // An entry without a process class is a pattern; one with it is a process belonging to
        // that pattern. They are registered before the effect group is added because the group's
        // nodes refer to these classes by name.
        for (const KyTypeRegistry::PfxClass& c : table.getPfxClasses()) {
            if (!c.processClass) m_pfx->getRegistry().registerPattern(c.patternClass, c.displayName, c.createPattern);
            else m_pfx->getRegistry().registerProcess(c.patternClass, c.processClass, c.displayName, c.createProcess);
        }
        ASSERT_TRUE(m_pfx->addEffectGroup("Boat", KyFastContainerData(parse(kBoatEffects)).getRoot()));
    }
    // The controller is a member and outlives this function, so it must give its effects back
    // before the particle system is deleted. The test has already stopped it, so stop has to bear
    // a second call.
    void TearDown() override {
        pfx.stop();
        m_pfx->release();
        m_pfx->resetInstance();
        delete m_pfx;
    }
    KyPfx* m_pfx = nullptr;
    BoostingBoat boat;
    // Built before SetUp creates the particle system; the effects are not made until start.
    KyBoatPfxController pfx{boat};
};

TEST_F(KyBoatPfxControllerSprayTest, TheHullAndThrustEffectsReadTheBoatThroughTheController) {
    pfx.load(parse(R"({"HullEffect": "Hull", "ThrustEffects": [{"Effect": "Thrust"}],
        "SprayEmitter": {"ShapeCenter": {"X": 0, "Y": -2, "Z": -0.1}, "ShapeWidth": 2, "ShapeLength": 4}})"));
    // The second load merges into the first: the width goes from 2 to 3, while the length of 4,
    // the centre and the effect names stay.
    pfx.load(parse(R"({"SprayEmitter": {"ShapeWidth": 3}})"));  // the boat's own block over the defaults
    EXPECT_FLOAT_EQ(pfx.getSprayParams().shapeWidth, 3.0f);
    EXPECT_FLOAT_EQ(pfx.getSprayParams().shapeLength, 4.0f);
    pfx.start();
    ASSERT_NE(pfx.getHullEffect(), nullptr);
    auto* hull = static_cast<KyPfxEmitBoatHullInstance*>(firstProcessOf(pfx.getHullEffect()));
    // The cast picks the base-class part of the controller that the emitter stores, so the two
    // pointers compare like with like.
    EXPECT_EQ(hull->getBoat(), static_cast<KyPfxEmitBoatHullInstance::BoatIF*>(&pfx));
    ASSERT_EQ(hull->getSegmentCount(), 6);
    // Width 3 gives 1.5 to the side of the shape's centre, and the start at Y -2 is the centre's
    // own Y.
    EXPECT_NEAR(hull->getSegment(0).start.x, 1.5f, 1e-5f) << "half the spray's width";
    EXPECT_NEAR(hull->getSegment(0).start.y, -2.0f, 1e-5f);
    const auto& thrust = pfx.getEntries(KyBoatPfxController::kThrust);
    ASSERT_EQ(thrust.size(), 1u);
    auto* fountain = static_cast<KyPfxEmitBoatThrustQuadFountainInstance*>(firstProcessOf(thrust[0].instance));
    EXPECT_EQ(fountain->boat, static_cast<KyPfxBoatLink*>(&pfx));

    KyBoatPfxController::Levels levels;
    levels.velocity = KyVector3(0.0f, 12.0f, 0.0f);
    // Moving forward at 12 with part of the hull immersed is the state in which both curtains are
    // expected.
    levels.submergedFraction = 0.3f;
    levels.submergedVolume = 0.4f;
    pfx.tick(1.0f / 30.0f, levels);
    EXPECT_TRUE(pfx.isInWater());
    EXPECT_FLOAT_EQ(pfx.getSubmergedVolume(), 0.4f);
    EXPECT_EQ(pfx.getSpraySheet().getActiveSheets().count, 2) << "both curtains while planing";
    EXPECT_FLOAT_EQ(pfx.getSpraySheet().getShapeEntry(4).position.x, 1.5f * std::cos(0.0f));
    // The submerged fraction stays at 0.3, so it is the volume that decides whether the boat
    // counts as in the water.
    levels.submergedVolume = 0.0f;
    pfx.tick(1.0f / 30.0f, levels);
    EXPECT_FALSE(pfx.isInWater()) << "airborne";
    EXPECT_TRUE(pfx.hasBounds()) << "the boat's bounds take in the flying spray";

    // Stopping also clears the sheets and drops the loaded spray block, taking the width from 3
    // back to 1, so a restart needs a fresh load first.
    pfx.stop();
    EXPECT_EQ(pfx.getSpraySheet().getActiveSheets().count, 0);
    EXPECT_FLOAT_EQ(pfx.getSprayParams().shapeWidth, 1.0f) << "the next load starts from the defaults";
}
