// The driver character on the sample boat: its state machine and the
// crash pulse from every reachable state, the finish sets, the launch of a
// crash, the DriverDB lists, and a whole crash on the flat course with the
// shipped driver skeleton and ragdoll: thrown off, floating, recover allowed
// after 2 s and the boat back on its own after 5 s, splashing as it lands. A
// driver model without a skeleton still crashes and recovers.
#include "KyAnimatedModelInstance.h"
#include "KyBoatRecorderLink.h"
#include "KyBoatWorld.h"
#include "KyCamera.h"
#include "KyDriverEntity.h"
#include "KyFastContainerData.h"
#include "KyGameUtil.h"
#include "KyGamePfxRegistration.h"
#include "KyJsonReader.h"
#include "KyParseJson.h"
#include "KyPfx.h"
#include "KyPfxEmitRagdollSplashQuadFountainInstance.h"
#include "KyRagdoll.h"
#include "KyRigidBody.h"
#include "KyScopedComponent.h"
#include "KySkeleton.h"
#include "KyTypeRegistry.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// The entity hooks are plain function pointers without a context argument, so the tests steer them
// through these globals.
bool g_cinematic = false;
bool g_tutorial = false;
bool cinematicActive() { return g_cinematic; }
bool tutorial() { return g_tutorial; }
int g_driverEntityRecoveries = 0;
// Always finds a pose: 20 m further along Y, on the water at z 0 and facing +Y. The call count
// tells a test how often a recovery was asked for.
bool recoveryPose(const KyVector3& position, int32_t, int32_t, KyVector3& point, KyVector3& direction) {
    ++g_driverEntityRecoveries;
    point = KyVector3(position.x, position.y + 20.0f, 0.0f);
    direction = KyVector3(0, 1, 0);
    return true;
}

// Installs the hooks for one test and clears them afterwards, since they are shared by the whole
// process. Tests declare it before the world, so the hooks outlast the boats. The flags and the
// counter are reset on entry because an earlier test may have changed them.
struct KyDriverHooks {
    KyDriverHooks() {
        g_cinematic = g_tutorial = false;
        g_driverEntityRecoveries = 0;
        KyDriverEntity::hooks().cinematicCameraActive = &cinematicActive;
        KyDriverEntity::hooks().tutorialEvent = &tutorial;
        KyBoatEntity::hooks().findRecoveryPose = &recoveryPose;
    }
    ~KyDriverHooks() {
        KyDriverEntity::hooks().cinematicCameraActive = nullptr;
        KyDriverEntity::hooks().tutorialEvent = nullptr;
        KyBoatEntity::hooks().findRecoveryPose = nullptr;
    }
};

// A failed read is reported but does not stop the test, as gtest's fatal ASSERT macros cannot be
// used in a function that returns a value. The caller then gets whatever the document holds.
KyJsonContainer readShipped(const char* path) {
    KyJsonContainer doc;
    EXPECT_TRUE(kyReadJsonFile(std::string(KY_SOURCE_DIR) + "/data/Data/" + path, doc)) << path;
    return doc;
}

// The driver character, unlike KyBoatWorld::driverOf(), which returns the scripted driver at the
// controls.
KyDriverEntity& driverOf(KyBoatEntity& boat) { return *boat.getDriverEntity(); }
}  // namespace

TEST(KyDriverEntity, StartRagdollWinsFromEveryState) {
    KyDriverHooks hooks;
    KyBoatWorld w;
    // Set before the boat is made, so the driver is held in its intro when the first crash comes.
    g_cinematic = true;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyDriverEntity& driver = driverOf(boat);
    auto tick = [&] { driver.tick(KyBoatWorld::kFrame); };
    int crashes = 0;
    // Takes the driver from the named state through a crash and back. startRagdoll() and
    // onRecovered() take effect at the next tick, so each is followed by one. Every call ends in
    // "Drive", which is where the following step starts.
    auto crash = [&](const char* from) {
        EXPECT_STREQ(driver.getStateName(), from);
        driver.startRagdoll();
        tick();
        EXPECT_STREQ(driver.getStateName(), "Ragdoll") << "from " << from;
        EXPECT_EQ(driver.getWipeoutCount(), ++crashes);
        driver.onRecovered();
        tick();
        EXPECT_STREQ(driver.getStateName(), "Drive");
    };

    tick();
    crash("Intro");  // a cinematic holds the intro
    // Ragdoll itself: left and entered again.
    driver.startRagdoll();
    tick();
    // Counts the crash started by hand above, which the lambda did not see. The wipeout counts run
    // 1 from the intro, 2 by hand, 3 from the ragdoll, 4 from driving and 5 from the finish, so a
    // crash during a crash counts as a new one.
    ++crashes;
    crash("Ragdoll");
    crash("Drive");
    driver.onFinished();
    tick();
    EXPECT_STREQ(driver.getStateName(), "Finish");
    // The next tick would take the finish back to driving anyway, so here the crash has to win
    // over a change of state that is already due.
    crash("Finish");
}

TEST(KyDriverEntity, TheIntroWaitsForTheCinematicThenStartsAndDrives) {
    KyDriverHooks hooks;
    KyBoatWorld w;
    g_cinematic = true;
    KyDriverEntity& driver = driverOf(w.addBoat(KyVector3(0, 0, 0.3f)));
    // Several ticks show that the intro is held by the cinematic and does not run out by itself.
    for (int i = 0; i < 3; ++i) driver.tick(KyBoatWorld::kFrame);
    EXPECT_STREQ(driver.getStateName(), "Intro");
    g_cinematic = false;
    // Each tick makes one change of state at most, so "Start" is seen for a tick before "Drive".
    driver.tick(KyBoatWorld::kFrame);
    EXPECT_STREQ(driver.getStateName(), "Start");
    driver.tick(KyBoatWorld::kFrame);
    EXPECT_STREQ(driver.getStateName(), "Drive");
    // The finish plays its set and goes straight back to driving.
    driver.onFinished();
    driver.tick(KyBoatWorld::kFrame);
    EXPECT_STREQ(driver.getStateName(), "Finish");
    driver.tick(KyBoatWorld::kFrame);
    EXPECT_STREQ(driver.getStateName(), "Drive");
}

TEST(KyDriverEntity, FinishSetsAndCrashLaunches) {
    // The cases fix the order of the rules. Not finishing, or having no place (0), loses whatever
    // else holds. Last of two or more loses even on the podium, as 2 of 2 and 3 of 3 show, but a
    // lone racer who is 1 of 1 still wins. Places 1 to 3 otherwise have their own sets, and 4 of 8
    // loses.
    struct Case {
        int32_t place, racers;
        bool dnf;
        int set;
    } cases[] = {
        {1, 1, false, 1}, {1, 2, false, 1}, {2, 2, false, KyDriverEntity::kSetLose}, {2, 3, false, 2},
        {3, 4, false, 3}, {3, 3, false, KyDriverEntity::kSetLose}, {4, 8, false, KyDriverEntity::kSetLose},
        {1, 2, true, KyDriverEntity::kSetLose}, {0, 2, false, KyDriverEntity::kSetLose},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyDriverEntity::finishSet(c.place, c.racers, c.dnf), c.set)
            << c.place << " of " << c.racers << (c.dnf ? " dnf" : "");

    // Off the water always v.z + 10; on it at least as fast up as it came down.
    EXPECT_FLOAT_EQ(KyDriverEntity::launchSpeed(-5.0f, false), 5.0f);
    EXPECT_FLOAT_EQ(KyDriverEntity::launchSpeed(3.0f, false), 13.0f);
    // Falling at 20, the added 10 would still leave -10, so the fall is turned round to 20. Rising
    // at 2, the sum of 12 is the larger and is taken.
    EXPECT_FLOAT_EQ(KyDriverEntity::launchSpeed(-20.0f, true), 20.0f);
    EXPECT_FLOAT_EQ(KyDriverEntity::launchSpeed(2.0f, true), 12.0f);
}

TEST(KyDriverEntity, DriverListsAppendAfterTheDefaultsAndTheTutorialSkipsStarts) {
    KyDriverHooks hooks;
    KyBoatWorld w;
    // "Other" is laid over "Default". Lists grow, so "Win1st" becomes A, B, C, while a list it
    // lacks, such as "Lose", stays as it was. Single values are replaced one by one, even inside
    // "Ragdoll": "Type" comes from "Other" and "Camera Target" from "Default".
    const KyJsonContainer db = parse(R"({
      "Default": {"Draw Distance": 100, "Animations": {"Win1st": ["A"], "Lose": ["L"], "Start_Racer": ["S"],
                                                      "Start_AI": ["AI"], "Turn": "T"},
                  "Ragdoll": {"Camera Target": "Chest"}},
      "Other": {"Animations": {"Win1st": ["B", "C"], "Start_Racer": ["S2"]}, "Ragdoll": {"Type": "Small"}}})");
    for (bool tutorialEvent : {false, true}) {
        // Set before setDriver(), which fills the start set and so has to know about the tutorial
        // by then.
        g_tutorial = tutorialEvent;
        // The second pass puts another boat in the same place. That does no harm here, because no
        // frame is run and the two never collide.
        KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
        boat.race.racer = true;
        KyDriverEntity& driver = driverOf(boat);
        driver.setDriver("Other", db, nullptr);
        EXPECT_EQ(driver.animationSets[1], std::vector<std::string>({"A", "B", "C"}));
        EXPECT_EQ(driver.animationSets[KyDriverEntity::kSetLose], std::vector<std::string>({"L"}));
        if (tutorialEvent) EXPECT_TRUE(driver.animationSets[KyDriverEntity::kSetStart].empty());
        else EXPECT_EQ(driver.animationSets[KyDriverEntity::kSetStart], std::vector<std::string>({"S", "S2"}));
        EXPECT_FLOAT_EQ(driver.drawDistance, 100.0f);
        // "Turn" is a single name in the table and not a list; it lands in the first entry.
        EXPECT_EQ(driver.turnAnimations[0], "T");
        EXPECT_EQ(driver.ragdollType, "Small");
        EXPECT_EQ(driver.cameraTargetBodyName, "Chest");
        EXPECT_EQ(driver.getRagdoll()->getBodyCount(), 0) << "no skeleton, no ragdoll";
    }
}

TEST(KyDriverEntity, ACrashThrowsTheDriverOffAndTheBoatRecoversAfterFiveSeconds) {
    KyDriverHooks hooks;
    KyBoatWorld w;
    const KyJsonContainer driverModel = readShipped("Models/Driver.json");
    const KyJsonContainer ragdolls = readShipped("DBs/RagdollDB.json");
    KySkeleton* skeleton = new KySkeleton();
    ASSERT_TRUE(skeleton->loadSource(driverModel["KyAnimatedModel"]["Skeleton"]));
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyDriverEntity& driver = driverOf(boat);
    driver.cameraTargetBodyName = "Chest";
    // The driver keeps a reference of its own, which is why the test can drop its one next and
    // still ask the skeleton for its bone count.
    driver.useSkeleton(skeleton, &ragdolls);
    skeleton->removeRef();
    ASSERT_EQ(driver.getRagdoll()->getBodyCount(), skeleton->getBoneCount()) << "a capsule on every bone";
    EXPECT_TRUE(driver.getRagdoll()->getUnboundBones().empty());

    w.frames(30);  // settle
    boat.getBody().setLinearVelocity(btVector3(0, 10, 0));
    driver.startRagdoll();
    // This frame starts the crash's clock. At 30 frames a second, 1 + 56 frames are 1.9 s, 5 more
    // make 2.07 s, 74 more 4.53 s and the last 20 5.2 s. The checks therefore fall on either side
    // of the 2 s and 5 s limits, and a changed frame count has to keep them there.
    w.frames(1);
    ASSERT_STREQ(driver.getStateName(), "Ragdoll");
    ASSERT_TRUE(driver.isRagdollActive());
    EXPECT_FALSE(driver.isRecoverAllowed());
    const KyRagdoll& ragdoll = *driver.getRagdoll();
    const int chest = ragdoll.findBodyIndex("Chest");
    const btVector3 launch = ragdoll.getBody(chest).rigidBody->getLinearVelocity();
    // A settled boat hardly moves up or down, so the launch is about 10 m/s. The limit of 5 leaves
    // room for the first step's gravity, some 0.65 m/s a frame, and for the pull of the joints.
    EXPECT_GT(float(launch.z()), 5.0f) << "thrown upwards";
    EXPECT_GT(float(launch.y()), 5.0f) << "and forwards";

    // The crash view follows the chest.
    EXPECT_NEAR(boat.getCamera().getTarget().x, driver.getCameraTargetPosition().x, 1e-3f);

    // 1.9 s in: no recovery by hand yet.
    w.frames(56);
    EXPECT_FALSE(driver.isRecoverAllowed());
    w.frames(5);
    EXPECT_TRUE(driver.isRecoverAllowed());
    EXPECT_STREQ(driver.getStateName(), "Ragdoll");

    // Floating on the water after the fall.
    w.frames(74);
    EXPECT_TRUE(driver.isRagdollActive());
    // Which bodies are under water depends on how the driver tumbles, so the test sums all
    // fractions and asks only that some part is wet.
    float wet = 0.0f;
    for (int i = 0; i < ragdoll.getBodyCount(); ++i) wet += ragdoll.getBody(i).submergedFraction;
    EXPECT_GT(wet, 0.0f);
    EXPECT_NEAR(driver.getCameraTargetPosition().z, 0.0f, 0.6f);
    // The eye is kept at least 0.75 m above the water, even while the chest it follows floats at
    // the surface; the 1e-3 allows for rounding.
    EXPECT_GE(boat.getCamera().getEye().z, 0.75f - 1e-3f);
    EXPECT_EQ(g_driverEntityRecoveries, 0);

    // Past 5 s the boat puts itself back and the driver is aboard again.
    const float before = boat.getModelTransform().getTranslation().y;
    // The hook puts the recovery point 20 m ahead of the position it is given. Asking for 15 m
    // allows for some drift in these frames, yet is far more than drift alone would explain.
    w.frames(20);
    EXPECT_EQ(g_driverEntityRecoveries, 1);
    EXPECT_STREQ(driver.getStateName(), "Drive");
    EXPECT_FALSE(driver.isRagdollActive());
    EXPECT_GT(boat.getModelTransform().getTranslation().y, before + 15.0f) << "at the recovery point";
    EXPECT_TRUE(boat.isGhosted());
}

TEST(KyDriverEntity, WithoutASkeletonACrashStillRecovers) {
    KyDriverHooks hooks;
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyDriverEntity& driver = driverOf(boat);
    driver.setDriver("Default", readShipped("DBs/DriverDB.json"), nullptr);  // no asset factory: no model
    EXPECT_EQ(driver.getSkeleton(), nullptr);
    driver.startRagdoll();
    w.frames(1);
    EXPECT_STREQ(driver.getStateName(), "Ragdoll");
    // The state and its clock run without any ragdoll bodies. After 1 + 155 frames, or 5.2 s, the
    // boat recovers just as it does with a skeleton; otherwise a driver whose model is missing
    // would stay wiped out.
    EXPECT_FALSE(driver.isRagdollActive());
    w.frames(155);
    EXPECT_EQ(g_driverEntityRecoveries, 1);
    EXPECT_STREQ(driver.getStateName(), "Drive");
}

namespace {
// What a boat's recording is told.
struct DriverEntityRecording final : KyBoatRecorderLink {
    void recordRagdollStart(const float linear[4], const float angular[4]) override {
        codes.push_back(kRagdollStart);
        launch = {linear[0], linear[1], linear[2]};
        spin = {angular[0], angular[1], angular[2]};
    }
    void recordRagdollEnd() override { codes.push_back(kRagdollEnd); }
    void recordStuntStart(uint32_t) override { codes.push_back(kStuntStart); }
    void recordStuntChain(uint32_t) override { codes.push_back(kStuntChain); }
    void recordStuntEnd() override { codes.push_back(kStuntEnd); }
    // Every kind of event goes into one list in order of arrival, stunts included, so comparing
    // the whole list also catches an event that should not be there.
    std::vector<int> codes;
    KyVector3 launch, spin;
};
}  // namespace

TEST(KyDriverEntity, ARecordedBoatsCrashRecordsTheLaunchAndTheRecoveryEndsIt) {
    KyDriverHooks hooks;
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyDriverEntity& driver = driverOf(boat);
    DriverEntityRecording recording;
    boat.recorder = &recording;
    w.frames(30);
    boat.getBody().setLinearVelocity(btVector3(3, 10, 0));
    boat.getBody().setAngularVelocity(btVector3(0, 0, 1));
    // Both values are read before the crash, since the frame that starts it also steps the
    // physics. The decision tick comes before that step, so the launch is worked out from this
    // velocity: x and y are kept, and z goes through launchSpeed().
    const btVector3 v = boat.getBody().getLinearVelocity();
    const bool onWater = boat.getHull().touchingWater;
    driver.startRagdoll();
    w.frames(1);
    ASSERT_EQ(recording.codes, std::vector<int>{KyBoatRecorderLink::kRagdollStart});
    EXPECT_NEAR(recording.launch.x, float(v.x()), 1e-3f);
    EXPECT_NEAR(recording.launch.y, float(v.y()), 1e-3f);
    EXPECT_NEAR(recording.launch.z, KyDriverEntity::launchSpeed(float(v.z()), onWater), 1e-3f);
    EXPECT_NEAR(recording.spin.z, 1.0f, 1e-3f);
    w.frames(160);  // recovered after 5 s
    EXPECT_STREQ(driver.getStateName(), "Drive");
    EXPECT_EQ(recording.codes, (std::vector<int>{KyBoatRecorderLink::kRagdollStart, KyBoatRecorderLink::kRagdollEnd}));
    // The recording is declared after the world and so is destroyed first. Without this line the
    // boat would leave play holding a pointer to an object that is gone.
    boat.recorder = nullptr;
}

namespace {
// One system holds one pattern with one emitter, so the test can reach the emitter as the head of
// each list.
const char* const kDriverSplashEffects = R"({"ChildNodes": {
  "Splash": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern",
    "BaseType": "pattern", "ChildNodes": {"Emit": {"Type": "KyPfxEmitRagdollSplashQuadFountain",
      "BaseType": "process", "Properties": {"Spawn Per Second": 20, "Min Emit Velocity": 2}}}}}}}})";
}  // namespace

// The driver's "Splash Pfx" is handed its ragdoll, runs from the crash to
// the recovery, and splashes where the thrown bodies hit the water.
TEST(KyDriverEntity, AThrownDriverSplashesFromItsRagdoll) {
    KyDriverHooks hooks;
    KyBoatWorld w;
    KyScopedComponent<KyViewportManager> viewports;
    viewports.create();
    ASSERT_TRUE(viewports->init());
    viewports->setViewportCount(1);
    KyCamera camera;
    camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(KyVector3(0, -10, 5), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    viewports->setCamera(0, camera);
    KyPfx* pfx = KyPfx::create();
    ASSERT_TRUE(pfx->init());
    KyTypeRegistry table;
    registerGamePfxTypes(table);
    // The effect system needs the process types before the group is added, because the group's
    // data refers to the emitter by its type name. Entries without a process class are passed
    // over.
    for (const KyTypeRegistry::PfxClass& c : table.getPfxClasses())
        if (c.processClass) pfx->getRegistry().registerProcess(c.patternClass, c.processClass, c.displayName, c.createProcess);
    ASSERT_TRUE(pfx->addEffectGroup("Ragdoll", KyFastContainerData(parse(kDriverSplashEffects)).getRoot()));
    {
        const KyJsonContainer driverModel = readShipped("Models/Driver.json");
        const KyJsonContainer ragdolls = readShipped("DBs/RagdollDB.json");
        KySkeleton* skeleton = new KySkeleton();
        ASSERT_TRUE(skeleton->loadSource(driverModel["KyAnimatedModel"]["Skeleton"]));
        KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
        KyDriverEntity& driver = driverOf(boat);
        driver.useSkeleton(skeleton, &ragdolls);
        skeleton->removeRef();
        driver.splashEffectName = "Splash";
        driver.onPostLoad();  // entering play again, now with an effect named
        auto* splash = static_cast<KyPfxSystemInstance*>(driver.getSplashEffect());
        ASSERT_NE(splash, nullptr);
        // The casts are not checked at run time. They hold because the data above declares just
        // this one emitter; a second pattern or process could change what the head is.
        auto* emitter = static_cast<KyPfxEmitRagdollSplashQuadFountainInstance*>(
            splash->getPatternInstances().getHead()->getProcessInstances().getHead());
        EXPECT_EQ(emitter->getRagdoll(), driver.getRagdoll());
        EXPECT_FALSE(splash->isRunning()) << "nothing until a crash";

        w.frames(30);
        boat.getBody().setLinearVelocity(btVector3(0, 10, 0));
        driver.startRagdoll();
        w.frames(1);
        EXPECT_TRUE(splash->isRunning());
        // Keeps the highest count over 2 s, because particles die again and a single look might
        // fall between two splashes.
        int most = 0;
        for (int i = 0; i < 60; ++i) {
            w.frames(1);
            most = std::max(most, splash->getParticleCount());
        }
        EXPECT_GT(most, 0) << "the bodies hit the water";
        // 1 + 60 + 120 frames are about 6 s, safely past the recovery at 5 s.
        w.frames(120);  // recovered after 5 s
        EXPECT_STREQ(driver.getStateName(), "Drive");
        EXPECT_FALSE(splash->isRunning());
        // The effect instance belongs to the effect system deleted below, while the boat lives on
        // until the world goes. The driver therefore has to let go of it here.
        driver.onPreRelease();
        EXPECT_EQ(driver.getSplashEffect(), nullptr);
    }
    pfx->release();
    pfx->resetInstance();
    delete pfx;
}

// The title screen's hidden code reaches the race driver: with big-head mode
// on, the shipped driver's head bone ("Neck") is drawn three times its size
// (the scale when the driver table names none); the chest keeps its own.
TEST(KyDriverEntity, BigHeadModeGrowsTheRaceDriversHead) {
    KyDriverHooks hooks;
    KyBoatWorld w;
    KyScopedComponent<KyGameUtil> util;
    util.create();
    KySkeleton* skeleton = new KySkeleton();
    ASSERT_TRUE(skeleton->loadSource(readShipped("Models/Driver.json")["KyAnimatedModel"]["Skeleton"]));
    const int32_t neck = skeleton->getBoneIndex("Neck"), chest = skeleton->getBoneIndex("Chest");
    // A bone that is not found would give an index unfit for the matrix array, so the test stops
    // before using it.
    ASSERT_GE(neck, 0) << "the shipped driver's head bone";
    ASSERT_GE(chest, 0);
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyDriverEntity& driver = driverOf(boat);
    driver.useSkeleton(skeleton, nullptr);
    skeleton->removeRef();
    // The head's scale is applied during the animation tick, so the pose is worked out anew before
    // each look. The length of a matrix row is the scale along that axis: 1 for a plain rotation,
    // 3 for the enlarged head.
    auto drawnScale = [&](int32_t bone) {
        driver.tickAnimation(1.0f / 30.0f);
        const KyAnimatedModelInstance& model = driver.getAnimatedModel();
        return model.getSkinningMatrices(model.drawIndex)[bone].getRow(0).length();
    };
    // The last pass turns the mode off again to show that the head returns to its size and that
    // the scale is neither kept nor multiplied from tick to tick.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "big heads" : "plain");
        util->setBigHead(on);
        EXPECT_NEAR(drawnScale(neck), on ? 3.0f : 1.0f, 1e-3f);
        EXPECT_NEAR(drawnScale(chest), 1.0f, 1e-3f);
    }
}
