// Collision sounds and effects of local-human boats: impact intensity,
// one-shot impacts, scrapes that follow the sliding speed and stop when the
// contact ends.
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAlEventInstance.h"
#include "KyAudio.h"
#include "KyBoatStubs.h"
#include "KyCollisionManager.h"
#include "KyContactInfo.h"
#include "KyContactManager.h"
#include "KyDynamics.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPfx.h"
#include "KyPfxEmitFountainInstance.h"
#include "KyPfxManager.h"
#include "KyRigidBody.h"
#include "KyScopedComponent.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Drives the collision manager with real physics bodies, a loopback audio system and a tiny bank
// and surface table. A physics step reports contacts, the manager queues impacts and keeps scrape
// records, and its next tick turns these into sounds and effects. Surfaces connect the two ends: a
// body's surface index picks the sound and effect names read from the table. The frame order is
// sync, tick, kick, and tests that look inside a frame make these calls themselves. A second
// fixture adds the particle system on top of the first.
const char kCollisionBank[] = R"({
  "Bank": "bank:/Collision",
  "Buses": ["bus:/game"],
  "Samples": {"thud": {"Synth": {"Wave": "Saw", "Frequency": 80, "Duration": 0.5, "Attack": 0, "Release": 0}}},
  "Events": {
    "event:/Collision/Impact/Rock": {"Sample": "thud", "3D": true, "Bus": "bus:/game",
                                     "Parameters": {"intensity": {"Volume": [0, 1]}}},
    "event:/Collision/Scrape/Rock": {"Sample": "thud", "3D": true, "Loop": true, "Bus": "bus:/game",
                                     "Parameters": {"speed": {"Volume": [0, 1]}}}
  }})";

// Frictionless surfaces, so a sliding body keeps its speed.
const char kCollisionSurfaces[] = R"([
  ["Name", "Friction", "R", "G", "B", "ImpactSfx", "ScrapeSfx", "ImpactPfx", "ScrapePfx"],
  ["Default", 0, 160, 160, 160, "", "", "", ""],
  ["Boat", 0, 40, 120, 220, "", "", "", ""],
  ["Rock", 0, 120, 90, 60, "Rock", "Rock", "RockBurst", 7]
])";

// A parse error fails the test but still returns the document, because ASSERT cannot be used in a
// function that returns a value.
KyJsonContainer collisionJson(const char* text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text));
    return doc;
}

// Bullet bodies keep a plain pointer to their shape, so the two are held together. The shape is
// declared first and is therefore destroyed after the body.
struct KyCollisionTestBody {
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<KyRigidBody> body;
};

// Brings up audio, physics and the manager for each test. Bodies are made through box() and stay
// owned by the fixture.
struct KyCollisionManagerTest : ::testing::Test {
    void SetUp() override {
        audio.create();
        KyAlAudioSystem::Output out;
        out.loopback = true;
        // Without real time the sound advances with the test's own updates, so playback states do
        // not depend on the machine's speed.
        out.realTime = false;
        ASSERT_TRUE(audio->init(out, 32));
        const std::string bank = kCollisionBank;
        KyAlAudioBank* b = audio->getSystem()->loadBankMemory(reinterpret_cast<const uint8_t*>(bank.data()),
                                                              uint32_t(bank.size()), true);
        ASSERT_NE(b, nullptr);
        b->loadSampleData();
        dynamics.create();
        dynamics->init(true, 6, 1.0f / 90.0f);
        dynamics->setGravity(KyVector3(0, 0, -19.612f));
        // The surface rows must be in place before the manager starts, since its name tables are
        // filled from them and share their indices.
        dynamics->getContactManager()->readSurfaces(collisionJson(kCollisionSurfaces));
        manager.create();
        ASSERT_TRUE(manager->init());
        manager->postInit();
        // The stub boats carry the flag as a plain field, so no driver or viewport is needed to
        // make a collision count.
        for (KyBoatEntity* boat : {&boatA, &boatB}) boat->localHuman = true;
    }
    void TearDown() override {
        // The manager goes first, while the audio instances behind its scrapes still exist. Bodies
        // must leave the world before they are deleted, or the world would keep pointers to them,
        // so physics and audio go last.
        manager.reset();
        for (KyCollisionTestBody& b : bodies)
            if (b.body->isInWorld()) dynamics->removeRigidBody(b.body.get());
        bodies.clear();
        dynamics.reset();
        audio.reset();
    }
    // Makes a box body and adds it to the world. The size is given as half extents and a mass of 0
    // makes the body static. The returned pointer stays valid while the fixture lives, as the
    // vector holds pointers and moving them leaves the body where it is.
    KyRigidBody* box(const KyVector3& half, const KyVector3& at, float mass, uint16_t group, KyEntity* owner,
                     const char* surface) {
        KyCollisionTestBody b;
        b.shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        btVector3 inertia(0, 0, 0);
        // A static body keeps zero inertia. Bullet calculates inertia for moving bodies alone.
        if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
        // No motion state is given, so the start position has to be set here.
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        // The full mask lets the body collide with each group, so the group argument alone tells
        // the bodies apart.
        b.body = std::make_unique<KyRigidBody>(info, owner, group, 0xFFFF);
        b.body->setSurfaceType(surface);
        // A body that may not sleep keeps reporting its contacts. Otherwise a slow or resting boat
        // could drop out of the simulation in the middle of a test.
        b.body->setActivationState(DISABLE_DEACTIVATION);
        b.body->setGravity(btVector3(0, 0, -19.612f));
        dynamics->addRigidBody(b.body.get());
        bodies.push_back(std::move(b));
        return bodies.back().body.get();
    }
    // One frame in the game's order: sync, the "Decision" tick, kick.
    void frame(float step = 1.0f / 60.0f) {
        // onSync() finishes the step that the previous onKick() began, so the tick sees the
        // contacts of the last frame and never those of a step still running.
        dynamics->onSync(step);
        manager->tick(step);
        dynamics->onKick(step);
    }
    // Counts the instances of one event, up to 16. An unknown event counts as 0, so a test
    // expecting silence does not prove that the event exists.
    int liveInstances(const char* path) {
        KyAlEventInstance* out[16];
        const KyAlEventDescription* d = audio->getSystem()->getEvent(path);
        return d ? audio->getSystem()->getInstancesOf(d, out, 16) : 0;
    }

    KyScopedComponent<KyAudio> audio;
    KyScopedComponent<KyDynamics> dynamics;
    KyScopedComponent<KyCollisionManager> manager;
    KyBoatEntity boatA, boatB;
    // Holds the bodies for the whole test, because the world and the tests use them through plain
    // pointers.
    std::vector<KyCollisionTestBody> bodies;
};
}  // namespace

TEST_F(KyCollisionManagerTest, NameTablesFollowTheSurfaceRows) {
    // The header row is not a surface, so three rows remain and "Rock" has index 2.
    ASSERT_EQ(manager->getImpactSounds().size(), 3u);
    // An empty cell stays empty and does not become a bare path prefix, so a surface without a
    // sound can be recognised.
    EXPECT_EQ(manager->getImpactSounds()[0], "");
    // The table holds just the short name. The tables add the event path for sounds, and the
    // "Impact/" group for effects.
    EXPECT_EQ(manager->getImpactSounds()[2], "event:/Collision/Impact/Rock");
    EXPECT_EQ(manager->getScrapeSounds()[2], "event:/Collision/Scrape/Rock");
    EXPECT_EQ(manager->getImpactEffects()[2], "Impact/RockBurst");
    EXPECT_EQ(manager->getScrapeEffects()[2], "") << "a number is no name";
}

TEST_F(KyCollisionManagerTest, IntensityIsTheClosingSpeedAboveTwoAndAHalf) {
    KyRigidBody* wall = box({1, 1, 1}, {0, 0, -50}, 0, kKyCollisionStaticProp, nullptr, "Rock");
    KyRigidBody* boat = box({1, 1, 1}, {0, 10, -50}, 500, kKyCollisionBoat, &boatA, "Boat");
    const KyVector3 normal(0, 1, 0);  // from the wall towards the boat
    struct Case {
        float speed, intensity;
    } cases[] = {{2.5f, 0.0f}, {1.0f, 0.0f}, {18.75f, 0.5f}, {35.0f, 1.0f}, {50.0f, 1.0f}};
    // The intensity is (speed - 2.5) / 32.5, held between 0 and 1. For example 18.75 gives 16.25 /
    // 32.5 = 0.5, 1 would be negative and becomes 0, and 50 would be 1.46 and becomes 1.
    for (const Case& c : cases) {
        // The boat moves against the normal, and that is what makes the speed a closing one. No
        // step is run, so the velocity is exactly what is set here.
        boat->setLinearVelocity(btVector3(0, -c.speed, 0));
        EXPECT_NEAR(KyCollisionManager::impactIntensity(*boat, *wall, KyVector3(0, 1, -50), normal), c.intensity,
                    1e-5f)
            << c.speed;
    }
    // The boat still moves at 50 from the last case, which alone would give full intensity, so the
    // 0 is due to the flag. A body that does not respond to contacts passes through and should
    // make no noise.
    boat->setCollisionFlags(boat->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_EQ(KyCollisionManager::impactIntensity(*boat, *wall, KyVector3(0, 1, -50), normal), 0.0f);
}

TEST_F(KyCollisionManagerTest, OnlyLocalHumanBoatsQueueImpactsAndTwoBoatsSoundOnTheSecond) {
    // This boat is given the rock surface so that the queued index shows which body it came from.
    // Index 2 belongs to "Rock" and 1 to "Boat".
    KyRigidBody* a = box({1, 1, 1}, {0, 0, -50}, 500, kKyCollisionBoat, &boatA, "Rock");
    KyRigidBody* b = box({1, 1, 1}, {0, 3, -50}, 500, kKyCollisionBoat, &boatB, "Boat");
    // The body has its own position, but the boat entity has to be moved as well because the
    // effect's height is taken from the second boat.
    boatB.getTransform()->setLocalPosition(KyVector3(0, 3, -50), false);
    // The first boat closes at 20 while the other rests, giving (20 - 2.5) / 32.5, about 0.54. An
    // intensity of 0 would prove nothing here.
    a->setLinearVelocity(btVector3(0, 20, 0));
    // The contact is filled in by hand and passed straight to the manager, so the test does not
    // depend on what the solver would report.
    KyContactInfo info;
    info.body0 = a;
    info.body1 = b;
    info.position = KyVector3(0.5f, 1.5f, -50);
    // A horizontal normal is what makes this a side hit, and so one whose height is adjusted.
    info.normal = KyVector3(0, -1, 0);  // from b towards a
    info.surface0 = a->surfaceType;
    info.surface1 = b->surfaceType;
    manager->onContact(info);
    ASSERT_EQ(manager->getQueuedImpacts().size(), 1u);
    EXPECT_EQ(manager->getQueuedImpacts()[0].surface, 2) << "the first body's surface";
    // A side hit is moved to the height of the second boat's box centre.
    const KyVector3 at = manager->getQueuedImpacts()[0].effectMatrix.getTranslation();
    // The height is the second boat's centre at -50 plus an offset of 0.1, while x stays at the
    // contact's 0.5.
    EXPECT_NEAR(at.z, -50.0f + 0.1f, 1e-4f);
    EXPECT_NEAR(at.x, 0.5f, 1e-4f);

    // The count stays at 1 because the second contact adds nothing. The entry already queued is
    // not removed.
    boatA.localHuman = boatB.localHuman = false;
    manager->onContact(info);
    EXPECT_EQ(manager->getQueuedImpacts().size(), 1u) << "no local human, no sound";
    manager->clear();
    EXPECT_TRUE(manager->getQueuedImpacts().empty());
}

TEST_F(KyCollisionManagerTest, SlidingScrapesFollowTheSpeedAndStopWhenTheBoatLeaves) {
    // The ground's top face is at z = 0, and a boat of half height 0.5 placed at 0.5 rests on it
    // from the first step. That gives a scrape with hardly any impact.
    box({50, 50, 1}, {0, 0, -1}, 0, kKyCollisionStaticProp, nullptr, "Rock");
    KyRigidBody* boat = box({1, 2, 0.5f}, {0, 0, 0.5f}, 500, kKyCollisionBoat, &boatA, "Boat");
    boat->setLinearVelocity(btVector3(17.5f, 0, 0));
    for (int i = 0; i < 10; ++i) {
        // The sliding speed is set again each frame to hold it at 17.5, but the vertical speed is
        // kept so that gravity and contact still press the boat to the ground.
        boat->setLinearVelocity(btVector3(17.5f, 0, boat->getLinearVelocity().z()));
        frame();
    }
    // A frame without its kick. No step is running while the records are examined, and the missing
    // onKick() follows further down.
    dynamics->onSync(1.0f / 60.0f);
    manager->tick(1.0f / 60.0f);
    ASSERT_EQ(manager->getScrapes().size(), 1u);
    const KyCollisionManager::KyScrapeRecord& scrape = manager->getScrapes()[0];
    ASSERT_NE(scrape.sound, nullptr);
    // The parameter is the sliding speed as a share of 35, so 17.5 gives 0.5. The tolerance leaves
    // room for what the solver does to the velocity.
    EXPECT_NEAR(scrape.sound->getParameterValue("speed"), 0.5f, 0.02f);
    audio->update();
    EXPECT_EQ(scrape.sound->getPlaybackState(), KyAudioPlaybackState::Playing);
    // The record disappears when the scrape ends, so the instance pointer is copied now to check
    // afterwards that the sound was released.
    KyAlEventInstance* sound = scrape.sound;
    EXPECT_EQ(liveInstances("event:/Collision/Scrape/Rock"), 1);

    // Lifted clear: the first tick after the step ends the scrape at once.
    boat->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 200)));
    boat->setLinearVelocity(btVector3(0, 0, 0));
    // Completes the frame left open above, and this step is the first one with the boat 200 m up.
    dynamics->onKick(1.0f / 60.0f);
    frame();
    dynamics->onSync(1.0f / 60.0f);
    manager->tick(1.0f / 60.0f);
    EXPECT_TRUE(manager->getScrapes().empty());
    EXPECT_TRUE(sound->isReleased());
    EXPECT_EQ(sound->getPlaybackState(), KyAudioPlaybackState::Stopped);
    // Leaves no step running when the test ends, so the teardown can take bodies out of the world.
    dynamics->onKick(1.0f / 60.0f);
    dynamics->onSync(1.0f / 60.0f);
}

TEST_F(KyCollisionManagerTest, ABoatHittingAWallPlaysOneImpact) {
    box({1, 20, 5}, {0, 0, 0}, 0, kKyCollisionStaticProp, nullptr, "Rock");
    KyRigidBody* boat = box({1, 2, 0.5f}, {-5, 0, 0}, 500, kKyCollisionBoat, &boatA, "Boat");
    // box() gave the boat gravity. Without it the path is level and the boat reaches the wall at
    // the full 30.
    boat->setGravity(btVector3(0, 0, 0));
    boat->setLinearVelocity(btVector3(30, 0, 0));
    // Impacts queue during the step and play in the next tick.
    int impacts = 0;
    float intensity = 0.0f;
    // Other instances may already exist, so the test compares with this count and not with zero.
    const int before = audio->getSystem()->getLiveInstanceCount();
    // The boat's front starts 3 m from the wall's face and covers that in 0.1 s, about 6 frames,
    // so 20 frames leave plenty of room.
    for (int i = 0; i < 20; ++i) {
        dynamics->onSync(1.0f / 60.0f);
        // The queue is read between sync and tick. Before the sync the step's contacts are not
        // there yet, and the tick uses them up.
        for (const auto& impact : manager->getQueuedImpacts()) {
            EXPECT_EQ(impact.surface, 2) << "the wall's surface";
            // Keeps the strongest impact, since a later contact of the same hit may come after the
            // boat has already lost speed.
            intensity = std::max(intensity, impact.intensity);
            ++impacts;
        }
        manager->tick(1.0f / 60.0f);
        dynamics->onKick(1.0f / 60.0f);
    }
    dynamics->onSync(1.0f / 60.0f);
    // The solver decides how many contacts the hit produces, so the test asks for at least one.
    EXPECT_GE(impacts, 1);
    // The expected value is 27.5 / 32.5, about 0.85. The margin allows for speed lost before the
    // contact is measured.
    EXPECT_NEAR(intensity, (30.0f - 2.5f) / 32.5f, 0.05f);
    // Every impact made a one-shot, and the scrape while it touched one more.
    EXPECT_GE(audio->getSystem()->getLiveInstanceCount() - before, impacts);
}

namespace {
// A fountain system, for the surfaces' impact and scrape effects.
constexpr const char kCollisionEffects[] = R"({"ChildNodes": {
  "Impact": {"Type": "KyPfxGroup", "BaseType": "group", "ChildNodes": {"RockBurst": {"Type": "KyPfxSystem",
    "BaseType": "system", "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern", "BaseType": "pattern", "ChildNodes": {
      "Emit": {"Type": "KyPfxEmitQuadFountain", "BaseType": "process", "Properties": {"Max Spawn Count": 10}}}}}}}},
  "Scrape": {"Type": "KyPfxGroup", "BaseType": "group", "ChildNodes": {"Sparks": {"Type": "KyPfxSystem",
    "BaseType": "system", "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern", "BaseType": "pattern", "ChildNodes": {
      "Emit": {"Type": "KyPfxEmitQuadFountain", "BaseType": "process"}}}}}}}}})";

// Adds the particle system and its manager to the collision fixture, so the names in the surface
// table lead to effects that can be started.
struct KyCollisionEffectsTest : KyCollisionManagerTest {
    void SetUp() override {
        KyCollisionManagerTest::SetUp();
        // The system comes before the manager that plays its effects, and the effect group is
        // loaded before either is used. The teardown runs the other way and finishes before the
        // base fixture's.
        pfx.create();
        ASSERT_TRUE(pfx->init());
        // The JSON is baked into a fast container first, because addEffectGroup() takes a node of
        // that form.
        const KyFastContainerData baked(collisionJson(kCollisionEffects));
        ASSERT_TRUE(pfx->addEffectGroup("Collision", baked.getRoot()));
        effects.create();
        ASSERT_TRUE(effects->init());
    }
    void TearDown() override {
        effects.reset();
        pfx.reset();
        KyCollisionManagerTest::TearDown();
    }
    // Takes the first process of the first pattern. The cast is not checked, and it holds because
    // each system in the JSON above has a single pattern with a single fountain emitter. Adding
    // another process in front would break it.
    static KyPfxEmitFountainInstance& fountain(const KyPfxEntity& e) {
        return *static_cast<KyPfxEmitFountainInstance*>(
            e.getSystemInstance()->getPatternInstances().getHead()->getProcessInstances().getHead());
    }

    KyScopedComponent<KyPfx> pfx;
    KyScopedComponent<KyPfxManager> effects;
};
}  // namespace

TEST_F(KyCollisionEffectsTest, AnImpactStartsItsSurfacesEffectScaledByTheIntensity) {
    box({1, 20, 5}, {0, 0, 0}, 0, kKyCollisionStaticProp, nullptr, "Rock");
    KyRigidBody* boat = box({1, 2, 0.5f}, {-5, 0, 0}, 500, kKyCollisionBoat, &boatA, "Boat");
    boat->setGravity(btVector3(0, 0, 0));
    boat->setLinearVelocity(btVector3(30, 0, 0));
    float intensity = 0.0f;
    KyMatrix at;
    // Stops at the first frame with an impact, so that the running effect can be compared with
    // this one entry.
    for (int i = 0; i < 20 && intensity == 0.0f; ++i) {
        dynamics->onSync(1.0f / 60.0f);
        if (!manager->getQueuedImpacts().empty()) {
            intensity = manager->getQueuedImpacts()[0].intensity;
            // Copied before the tick, which empties the queue and starts the effect.
            at = manager->getQueuedImpacts()[0].effectMatrix;
        }
        manager->tick(1.0f / 60.0f);
        dynamics->onKick(1.0f / 60.0f);
    }
    dynamics->onSync(1.0f / 60.0f);
    ASSERT_GT(intensity, 0.0f);
    // In this table the rock's scrape effect is a number and so has no name. Any active effect
    // must therefore come from an impact.
    ASSERT_GE(effects->getActiveCount(), 1);
    const KyPfxEntity& first = *effects->getActiveEntities().getHead();
    EXPECT_EQ(first.getSystemInstance()->getState(), KyPfxSystemInstance::kRunning);
    EXPECT_FLOAT_EQ(fountain(first).spawnCountFactor, intensity) << "the count scales, not the rate";
    EXPECT_FLOAT_EQ(fountain(first).spawnRateFactor, 1.0f);
    // The effect runs where the queue placed it, which shows that the matrix is passed on
    // unchanged in position.
    EXPECT_EQ(first.getSystemInstance()->getMatrix().getTranslation(), at.getTranslation());
}

TEST_F(KyCollisionEffectsTest, AScrapesEffectFollowsTheSlidingSpeedAndStopsSoftlyWhenItEnds) {
    // Replaces the table of the base fixture. The rock keeps just its scrape effect, so no sound
    // or impact effect can be mistaken for it.
    dynamics->getContactManager()->readSurfaces(collisionJson(R"([
      ["Name", "Friction", "R", "G", "B", "ImpactSfx", "ScrapeSfx", "ImpactPfx", "ScrapePfx"],
      ["Default", 0, 160, 160, 160, "", "", "", ""],
      ["Boat", 0, 40, 120, 220, "", "", "", ""],
      ["Rock", 0, 120, 90, 60, "", "", "", "Sparks"]])"));
    // The manager filled its name tables when it started, so they must be read again after the
    // rows change or they would still hold the old names.
    manager->loadSurfaceNames(*dynamics->getContactManager());
    box({50, 50, 1}, {0, 0, -1}, 0, kKyCollisionStaticProp, nullptr, "Rock");
    KyRigidBody* boat = box({1, 2, 0.5f}, {0, 0, 0.5f}, 500, kKyCollisionBoat, &boatA, "Boat");
    for (int i = 0; i < 10; ++i) {
        boat->setLinearVelocity(btVector3(17.5f, 0, boat->getLinearVelocity().z()));
        frame();
    }
    dynamics->onSync(1.0f / 60.0f);
    manager->tick(1.0f / 60.0f);
    ASSERT_EQ(manager->getScrapes().size(), 1u);
    // The scrape record stores a handle and not a pointer, so the entity is looked up through the
    // effect manager.
    const KyPfxEntity* effect = effects->getEntity(manager->getScrapes()[0].effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getSystemInstance()->getState(), KyPfxSystemInstance::kRunning);
    // Here the rate is scaled, unlike for an impact, because a scrape goes on for as long as the
    // contact lasts.
    EXPECT_NEAR(fountain(*effect).spawnRateFactor, 0.5f, 0.02f) << "17.5 m/s of 35";
    // The ground's top face lies at z = 0, so the contact does too.
    EXPECT_NEAR(effect->getSystemInstance()->getMatrix().getTranslation().z, 0.0f, 0.1f) << "at the contact";

    boat->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 200)));
    boat->setLinearVelocity(btVector3(0, 0, 0));
    // As in the sound test, this finishes the open frame, and the contact is gone in the steps
    // that follow.
    dynamics->onKick(1.0f / 60.0f);
    frame();
    dynamics->onSync(1.0f / 60.0f);
    manager->tick(1.0f / 60.0f);
    EXPECT_TRUE(manager->getScrapes().empty());
    // The record is already gone, but the effect stays alive until its last particles end. That is
    // why the pointer taken before can still be read here, whereas a scrape's sound stops at once.
    EXPECT_EQ(effect->getSystemInstance()->getState(), KyPfxSystemInstance::kStopping) << "its particles finish";
    dynamics->onKick(1.0f / 60.0f);
    dynamics->onSync(1.0f / 60.0f);
}
