// Explosions: who hears of a blast, who is thrown, how hard and where.
#include "KyDynamicsTestWorld.h"
#include "KyEntity.h"
#include "KyExplosionManager.h"
#include "KyParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks the throw formulas on their own and then whole explosions against bodies in a physics
// world. The blast type is JSON parsed from this text; its outer radius sets the reach, and its
// impulse block the speed by mass and distance. An entity owning a body counts the events sent to
// it, while sound and effect calls are caught through replaceable hooks. No frame is stepped, so
// the velocities read are exactly those the explosion set. Owners are local to the tests and are
// detached from their bodies before they go.
const char* kBarrel = R"({
  "OuterRadius": 15,
  "Impulse": {"InnerRadius": 5, "OuterRadius": 15, "MinMass": 100, "MaxMass": 1100,
              "MinMassImpulse": 40, "MaxMassImpulse": 20},
  "Pfx": "Blast", "Sfx": "Boom", "SfxVolDB": -6
})";

class Owner final : public KyEntity {
public:
    Owner() : KyEntity(0) {
        // The accessor hands out the arguments one after another, so these reads must keep the
        // order in which the event carries them: centre, distance, type.
        getEventMap().registerHandler("OnExplosion", [this](const KyParams& p) {
            KyParams::KyAccessor a(p);
            centre = a.getVector3();
            distance = a.getFloat();
            type = a.getPointer();
            ++events;
        });
    }
    int events = 0;
    KyVector3 centre;
    float distance = -1.0f;
    void* type = nullptr;
};

struct Sound {
    std::string name;
    KyVector3 position;
    float volume, minDistance, maxDistance;
};
// The lambdas put into the hooks capture nothing, so they record into globals, which the fixture
// empties for each test.
std::vector<Sound> g_sounds;
std::vector<std::string> g_effects;

struct ExplosionFixture : KyDynamicsFixture {
    // The base class has already created the service, so it can be handed to the bodies here.
    ExplosionFixture() : bodies(*dynamics) {
        manager.create();
        manager->init();
        g_sounds.clear();
        g_effects.clear();
    }
    // The hooks are shared between tests; putting the defaults back keeps a test's lambdas from
    // being called in the next.
    ~ExplosionFixture() { KyExplosionManager::hooks() = KyExplosionManager::Hooks(); }
    KyMatrix at(float x, float y, float z) {
        KyMatrix m;
        // The translation sits in the fourth row of the matrix.
        m.m[3][0] = x;
        m.m[3][1] = y;
        m.m[3][2] = z;
        return m;
    }
    KyTestBodies bodies;
    KyScopedComponent<KyExplosionManager> manager;
};

}  // namespace

TEST(Explosion, ThrowSpeedFollowsMassAndDistance) {
    const KyJsonContainer impulse = parseJson(kBarrel)["Impulse"];
    struct Case {
        float mass, distance, speed;
    };
    // For 600 kg, g = (600 - 100) / (1100 - 100) = 0.5, halfway between 40 and 20 mph: 30 mph, or
    // 13.4112 m/s. At 10 m, f = (15 - 10) / (15 - 5) = 0.5. Masses outside the range are clamped
    // to its ends.
    const Case cases[] = {
        {600, 0, 13.4112f},   // g = 0.5: 30 mph
        {600, 10, 6.7056f},   // f = 0.5 halves it
        {100, 5, 17.8816f},   // min mass, inside the inner radius: 40 mph
        {50, 0, 17.8816f},    // lighter than the range takes the min-mass speed
        {5000, 0, 8.9408f},   // heavier takes the max-mass speed: 20 mph
        {600, 15, 0.0f},      // from the outer radius on, nothing
        {600, 20, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KyExplosionManager::throwSpeed(impulse, c.mass, c.distance), c.speed, 1e-4f)
            << c.mass << " kg at " << c.distance << " m";
    // A null container, or an array where an object belongs, gives no throw instead of failing.
    EXPECT_EQ(KyExplosionManager::throwSpeed(KyJsonContainer::null, 600, 0), 0.0f);
    EXPECT_EQ(KyExplosionManager::throwSpeed(parseJson("[1]"), 600, 0), 0.0f);
}

TEST(Explosion, ThrowDirectionPointsAwayAndAtLeast45DegreesUp) {
    struct Case {
        KyVector3 offset, direction;
    };
    const float r = std::sqrt(0.5f);
    // The upward part is raised to at least the horizontal distance h. For (2, 0, 0.5) it becomes
    // 2, which is 45 degrees. For (3, 4, 10), h = 5 and 10 is steeper already, so the offset is
    // merely normalised. A zero offset has no direction and falls back to straight up.
    const Case cases[] = {
        {{2, 0, 0.5f}, {r, 0, r}},   // h = 2, up = 2
        {{0, 0, 3}, {0, 0, 1}},      // straight above
        {{0, -4, -3}, {0, -r, r}},   // below the centre: still thrown upwards
        {{3, 4, 10}, {0.6f * 0.4472136f, 0.8f * 0.4472136f, 2.0f * 0.4472136f}},
        {{0, 0, 0}, {0, 0, 1}},      // at the centre itself
    };
    // Away from the origin, so that mixing up positions and offsets would show.
    const KyVector3 centre(10, 20, 30);
    for (const Case& c : cases) {
        const KyVector3 d = KyExplosionManager::throwDirection(centre, centre + c.offset);
        EXPECT_NEAR(d.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(d.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(d.z, c.direction.z, 1e-5f);
    }
}

TEST(Explosion, FlagsChooseBetweenTheEventAndThePush) {
    ExplosionFixture f;
    const KyJsonContainer type = parseJson(kBarrel);
    struct Case {
        const char* what;
        uint32_t flags;
        float mass;
        bool event;
        bool pushed;
    };
    // The static body shows that the two flags act independently: it still gets the event although
    // it cannot be pushed.
    const Case cases[] = {
        {"event only", kKyBodyExplosionEvent, 600, true, false},
        {"push only", kKyBodyExplosionPush, 600, false, true},
        {"both, as boats", kKyBodyExplosionEvent | kKyBodyExplosionPush, 600, true, true},
        {"neither", 1 | 32, 600, false, false},
        {"static body", kKyBodyExplosionEvent | kKyBodyExplosionPush, 0, true, false},
        {"too heavy to move", kKyBodyExplosionPush, 9000000.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owner owner;
        // 2 m to the side of the box's near face: d = 10 - 1 = 9 along x.
        KyRigidBody* body = f.bodies.box(btVector3(1, 1, 1), btVector3(10, 0, 0), c.mass);
        body->owner = &owner;
        body->extendedFlags = c.flags;
        f.manager->createExplosion(f.at(0, 0, 0), type, nullptr);
        EXPECT_EQ(owner.events, c.event ? 1 : 0);
        const btVector3 v = body->getLinearVelocity();
        if (c.pushed) {
            // d = 9 (less the box margin): f = 0.4; g = 0.5: 30 mph x 0.6.
            EXPECT_NEAR(v.length(), 13.4112f * 0.6f, 0.05f);
            EXPECT_NEAR(v.x(), v.z(), 1e-4f);  // 45 degrees up, away from the centre
            EXPECT_GT(v.x(), 0.0f);
            // A sleeping body would ignore its new velocity, so the push has to leave it awake.
            EXPECT_TRUE(body->isActive());
        } else {
            EXPECT_EQ(v.length(), 0.0f);
        }
        if (c.event) {
            EXPECT_NEAR(owner.distance, 9.0f, 0.05f);
            // The event carries the address of the caller's own container, not of a copy.
            EXPECT_EQ(owner.type, &type);
        }
        // Taken out so that the next case's blast finds one body. The owner dies with this pass of
        // the loop while the body stays in the fixture, so the link is cleared as well.
        f.dynamics->removeRigidBody(body);
        body->owner = nullptr;
    }
}

TEST(Explosion, ReachDecidesWhoIsHitAndTheCentreInsideABoxIsDistanceZero) {
    ExplosionFixture f;
    const KyJsonContainer type = parseJson(kBarrel);
    Owner inside, near, far;
    // This box spans z = -1 to 3 around the blast at the origin, hence distance 0. The next one
    // begins 12 m away, within the reach of 15 m.
    KyRigidBody* a = f.bodies.box(btVector3(2, 2, 2), btVector3(0, 0, 1), 600);
    KyRigidBody* b = f.bodies.box(btVector3(1, 1, 1), btVector3(0, 13, 0), 600);
    KyRigidBody* c = f.bodies.box(btVector3(1, 1, 1), btVector3(0, 0, 17), 600);
    for (auto [body, owner] : {std::pair{a, &inside}, std::pair{b, &near}, std::pair{c, &far}}) {
        body->owner = owner;
        body->extendedFlags = kKyBodyExplosionEvent | kKyBodyExplosionPush;
    }
    f.manager->createExplosion(f.at(0, 0, 0), type, nullptr);
    EXPECT_EQ(inside.events, 1);
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_NEAR(a->getLinearVelocity().z(), 13.4112f, 1e-3f);  // full throw, straight up
    EXPECT_EQ(near.events, 1);
    EXPECT_EQ(far.events, 0);  // its box starts 16 m away, beyond the reach
    EXPECT_EQ(c->getLinearVelocity().length(), 0.0f);

    // An empty type reaches nothing and plays nothing.
    f.manager->createExplosion(f.at(0, 0, 0), KyJsonContainer::null, nullptr);
    EXPECT_EQ(inside.events, 1);
    // The owners are destroyed before the fixture's bodies, which must not keep pointing at them.
    for (KyRigidBody* body : {a, b, c}) body->owner = nullptr;
}

TEST(Explosion, SoundAndEffectGoThroughTheirSlotsAndAreSkippedWithoutThem) {
    ExplosionFixture f;
    const KyJsonContainer type = parseJson(kBarrel);
    // The audio layer's own one-shot, without an audio system: nothing plays.
    EXPECT_NE(KyExplosionManager::hooks().playSound3d, nullptr);
    f.manager->createExplosion(f.at(1, 2, 3), type, nullptr);

    KyExplosionManager::hooks().playSound3d = [](const char* name, const KyVector3& p, float v, float lo, float hi) {
        g_sounds.push_back({name, p, v, lo, hi});
    };
    KyExplosionManager::hooks().startEffect = [](const char* name, const KyMatrix&) {
        g_effects.push_back(name);
        return true;
    };
    // Counts of exactly one also show that the first blast, made before the hooks were replaced,
    // recorded nothing.
    f.manager->createExplosion(f.at(1, 2, 3), type, nullptr);
    ASSERT_EQ(g_sounds.size(), 1u);
    EXPECT_EQ(g_sounds[0].name, "Boom");
    EXPECT_EQ(g_sounds[0].position.z, 3.0f);
    EXPECT_EQ(g_sounds[0].volume, -6.0f);
    EXPECT_EQ(g_sounds[0].minDistance, -1.0f);  // absent: the event's own
    EXPECT_EQ(g_sounds[0].maxDistance, -1.0f);
    EXPECT_EQ(g_effects, std::vector<std::string>{"Blast"});

    // Empty names count as absent: neither hook is called and both counts stay at 1.
    f.manager->createExplosion(f.at(0, 0, 0), parseJson(R"({"OuterRadius": 5, "Sfx": "", "Pfx": ""})"), nullptr);
    EXPECT_EQ(g_sounds.size(), 1u);
    EXPECT_EQ(g_effects.size(), 1u);

    // Without a particle manager the effect is skipped; the sound still plays.
    KyExplosionManager::hooks().startEffect = nullptr;
    f.manager->createExplosion(f.at(0, 0, 0), type, nullptr);
    EXPECT_EQ(g_sounds.size(), 2u);
    EXPECT_EQ(g_effects.size(), 1u);
}
