// The objects that ride the water: the slalom gate's buoy (its water and
// anchor forces, its chain link, its lit state and label) and the floating
// lantern (its body, what breaks it and how it follows the water).
#include "Ky3dDrawStaticModelComponent.h"
#include "KyContactInfo.h"
#include "KyDynamicsTestWorld.h"
#include "KyFloatingLanternEntity.h"
#include "KyGameContentRoot.h"
#include "KyGfxDrawParams.h"
#include "KyHash.h"
#include "KyPosixFile.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySlalomGateEntity.h"
#include "KyTrackManager.h"
#include "KyTransformComponent.h"
#include "KyUIAnchor.h"
#include "KyUICinematicIF.h"
#include "KyWaterFlatCourse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
// Must match the gravity of the physics fixture, as the expected buoyancy is worked out from it:
// 100 * 19.612 = 1961.2.
constexpr float kGravity = 19.612f;  // the test world's

// Records what the gate asks of its label.
struct FakeLabel final : KyUICinematicIF {
    // Does nothing while running, so calls lists real changes of state. A gate that wants the
    // label from the beginning again has to stop it first.
    void start() override {
        if (running) return;
        running = true;
        calls.push_back("start");
        time = 0.0f;
    }
    void stop() override {
        if (!running) return;
        running = false;
        calls.push_back("stop");
    }
    // Sets an absolute position rather than adding to it, and a stopped label ignores it.
    void advance(float seconds) override {
        if (running) time = seconds;
    }
    // The upper limit that the gate's syncLabel is tested against.
    float getTotalTime() const override { return 2.0f; }
    bool isRunning() const override { return running; }
    void draw() override { ++draws; }
    KyUIAnchor& getAnchor() override { return anchor; }
    void setPlacement(float, float, float, float, float) override {}
    // Marks the label without deleting it, so a pointer kept by the test stays readable after the
    // gate lets go.
    void release() override { released = true; }

    bool running = false;
    // Below zero until the first start, which tells an untouched label from one that stands at 0.
    float time = -1.0f;
    int draws = 0;
    bool released = false;
    std::vector<std::string> calls;
    KyUIAnchor anchor;
};

// Gates and lanterns are loaded by hand in the order a scene would use: position, properties,
// onLoadFinished, onPostLoad. The tests then call the step, contact or decision hooks directly, so
// each effect is seen alone without running the simulation.
struct FloatingBuoysTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(file->init(content.root, ""));
        ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Full"));
        // Without the swell the surface stays flat at z = 0, so the expected forces and heights
        // are exact.
        water.removeSwell();
    }
    // The position is set before loading finishes, because the gate's anchor is the place where it
    // was loaded. extra is a bare list of members; the braces are added here.
    void loadGate(KySlalomGateEntity& gate, const KyVector3& at, const std::string& extra = "") {
        gate.getTransform()->setLocalPosition(at, false);
        gate.getRigidBody()->getProperties().loadJson(parseJson(
            R"({"Collision Type": "box", "Collision Size": {"X": 1, "Y": 1, "Z": 1}, "Initially Active": true})"));
        gate.getProperties().loadJson(parseJson(("{" + extra + "}").c_str()));
        gate.onLoadFinished();
        gate.onPostLoad();
    }
    // The Z force the gate's step hook alone puts on its body.
    static btVector3 stepForce(KySlalomGateEntity& gate) {
        KyRigidBody* body = gate.getRigidBody()->getBody();
        // Drops what has already gathered on the body, so the total read below is what the hook
        // added.
        body->clearForces();
        gate.onDynamicsStep(1.0f / 90.0f);
        return body->getTotalForce();
    }
    void loadLantern(KyFloatingLanternEntity& lantern, const KyVector3& at) {
        lantern.getTransform()->setLocalPosition(at, false);
        lantern.onLoadFinished();
        lantern.onPostLoad();
    }
    // Passes on the answer of onContact, which is false once the lantern is broken or breaks in
    // this contact, and true when the contact leaves it whole.
    bool touch(KyFloatingLanternEntity& lantern, KyRigidBody* partner) {
        // Hardly moving, so a break can't be put down to the force of a hit.
        partner->setLinearVelocity(btVector3(0.1f, 0, 0));
        KyContactInfo info;
        info.body0 = lantern.getBody();
        info.body1 = partner;
        info.other = partner;
        info.normal = KyVector3(1, 0, 0);
        return lantern.onContact(info);
    }

    KyGameContentRoot content{"kybuoys", {"MiniMapDB"}, {}};
    KyScopedComponent<KyPosixFile> file{std::in_place};
    KyScopedComponent<KyAssetFactory> factory{std::in_place};
    KyDynamicsFixture physics{false};
    // Built on the dynamics above, so it must stay declared after physics.
    KyTestBodies bodies{*physics.dynamics};
    KyWaterFlatCourse water;
};
}  // namespace

// The step callback is registered just for gates that need forces. Loading decides it, and hiding
// the gate takes it away again.
TEST_F(FloatingBuoysTest, AGateWithoutRadiusOrAnchorIsAPlainDynamicBodyWithoutStepCallback) {
    KySlalomGateEntity plain;
    loadGate(plain, {0, 0, 0});
    EXPECT_FALSE(plain.hasStepCallback());
    KyRigidBody* body = plain.getRigidBody()->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getCollisionGroup(), 2);
    EXPECT_EQ(body->getCollisionMask(), 0xFFFF);
    // Both bits, 1 and 8, must be set, while other bits are left open.
    EXPECT_EQ(body->extendedFlags & 9u, 9u);
    plain.onPreRelease();

    KySlalomGateEntity floating;
    loadGate(floating, {0, 0, 0}, R"("Fluids Radius": 1)");
    EXPECT_TRUE(floating.hasStepCallback());
    floating.hide();
    EXPECT_FALSE(floating.hasStepCallback());
    floating.onPreRelease();
}

// The lift grows with the share of the sphere under water divided by the density. At z = 0 half of
// it is under, and 0.5 / 0.5 = 1 carries exactly the body's weight. At z = 1 the sphere of radius
// 1 only touches the surface, so the lift is zero.
TEST_F(FloatingBuoysTest, TheWaterCarriesTheBuoysWeightAtItsDensityAndNothingAboveOrOffTheWater) {
    struct Case {
        KyVector3 at;
        float force;
        const char* what;
    };
    const float weight = 100.0f * kGravity;
    for (const Case& c : {Case{{0, 0, 0}, weight, "half under with density 0.5"},
                          Case{{0, 0, 1}, 0.0f, "the water at the sphere's bottom"},
                          Case{{0, 0, 3}, 0.0f, "above the water"},
                          Case{{100000, 0, 0}, 0.0f, "no water"}}) {
        SCOPED_TRACE(c.what);
        KySlalomGateEntity gate;
        loadGate(gate, c.at, R"("Fluids Radius": 1, "Fluids Density": 0.5)");
        const btVector3 f = stepForce(gate);
        EXPECT_NEAR(f.z(), c.force, weight * 1e-4f);
        EXPECT_NEAR(f.x(), 0.0f, 1e-3f);
        EXPECT_NEAR(f.y(), 0.0f, 1e-3f);
        gate.onPreRelease();
    }
}

// The anchor stays at (10, 0), where the gate was loaded. The body is moved to (12, 3), so offsets
// of 2 and 3 give -200 and -300, or 100 per unit. With no sideways speed, damping adds nothing to
// these numbers.
TEST_F(FloatingBuoysTest, TheLinearAnchorPullsBackAcrossTheWaterOnlyAndASunkGateHides) {
    KySlalomGateEntity gate;
    loadGate(gate, {10, 0, 2}, R"("Linear Anchor": true)");
    KyRigidBody* body = gate.getRigidBody()->getBody();
    btTransform moved = body->getWorldTransform();
    moved.setOrigin(btVector3(12, 3, 7));
    body->setWorldTransform(moved);
    // Vertical speed is given on purpose, to show that neither it nor the height of 7 produces a
    // force in Z.
    body->setLinearVelocity(btVector3(0, 0, 4));
    const btVector3 f = stepForce(gate);
    EXPECT_NEAR(f.x(), -200.0f, 1e-2f);
    EXPECT_NEAR(f.y(), -300.0f, 1e-2f);
    EXPECT_EQ(f.z(), 0.0f) << "never in Z, whatever the height or vertical speed";

    gate.getTransform()->setWorldPosition({10, 0, -1001}, false);
    gate.tickDecision(0.1f);
    EXPECT_FALSE(gate.isShown());
    EXPECT_FALSE(gate.hasStepCallback()) << "a hidden gate stops simulating";
    gate.onPreRelease();
}

// The first call stores its answer, even when that is null. A connection must therefore be in
// place before anybody asks for the next gate; gate a is connected too late and gate c in time.
TEST_F(FloatingBuoysTest, AnUnconnectedGateHasNoNextGateOnEveryCallAndAConnectedOneKeepsItsFirstAnswer) {
    KySlalomGateEntity a, b;
    loadGate(a, {0, 0, 0});
    loadGate(b, {0, 20, 0});
    EXPECT_EQ(a.getNextGate(), nullptr);
    EXPECT_EQ(a.getNextGate(), nullptr);
    a.getScript()->getRef("NextGate")->connectTo(b.getScript());
    EXPECT_EQ(a.getNextGate(), nullptr) << "the first answer is kept";

    KySlalomGateEntity c;
    loadGate(c, {0, 40, 0});
    c.getScript()->getRef("NextGate")->connectTo(b.getScript());
    EXPECT_EQ(c.getNextGate(), &b);
    EXPECT_EQ(c.getNextGate(), &b);
    for (KySlalomGateEntity* g : {&a, &b, &c}) g->onPreRelease();
}

TEST_F(FloatingBuoysTest, LightingSetsTheSideIconAndRestartsTheLabelDarkeningRemovesTheIcon) {
    // Static because the lambda below has to be a plain function pointer and so can't capture a
    // local.
    static FakeLabel* label = nullptr;
    KyUICinematicIF::create = +[](KyEntity&, KyComponent*& component) -> KyUICinematicIF* {
        component = nullptr;
        return label = new FakeLabel();
    };
    {
        KyScopedComponent<KyTrackManager> track{std::in_place};
        ASSERT_TRUE(track->init());
        KySlalomGateEntity left;
        // The label is made in the gate's constructor, so clearing the hook here gives the left
        // gate a label and the right gate none.
        KyUICinematicIF::create = nullptr;
        FakeLabel* leftLabel = label;
        ASSERT_NE(leftLabel, nullptr);
        loadGate(left, {0, 0, 0}, R"("Is Left Hand Gate": true)");
        KySlalomGateEntity right;
        loadGate(right, {0, 20, 0});

        left.setActive(true);
        right.setActive(true);
        // A reference to the manager's own list, so the later checks see icons come and go without
        // asking again.
        const auto& icons = track->getMiniMapIcons();
        ASSERT_EQ(icons.size(), 2u);
        EXPECT_EQ(icons[0].first, &left);
        EXPECT_EQ(icons[0].second.typeId, hashFnv32("LeftGate"));
        EXPECT_EQ(icons[1].second.typeId, hashFnv32("RightGate"));

        // The label's time is set from the time since activation: 1.5 s gives 1.5, while 9 s is
        // held at the label's 2 s.
        left.syncLabel(left.getActivationTime() + 1.5);
        EXPECT_FLOAT_EQ(leftLabel->time, 1.5f);
        left.syncLabel(left.getActivationTime() + 9.0);
        EXPECT_FLOAT_EQ(leftLabel->time, 2.0f) << "clamped to the label's length";

        // Takes away this gate's icon alone, so the right gate's icon moves up to index 0.
        left.setActive(false);
        EXPECT_FALSE(leftLabel->running);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].first, &right);

        // Cleared so that the list shows what the second activation does by itself.
        leftLabel->calls.clear();
        left.setActive(true);
        EXPECT_EQ(leftLabel->calls, std::vector<std::string>{"start"});
        EXPECT_FLOAT_EQ(leftLabel->time, 0.0f) << "from the start again";
        left.syncLabel(left.getActivationTime() + 0.25);
        EXPECT_FLOAT_EQ(leftLabel->time, 0.25f);
        left.onPreRelease();
        right.onPreRelease();
        EXPECT_TRUE(track->getMiniMapIcons().empty());
    }
    KyUICinematicIF::create = nullptr;
}

// The alpha is (d - 10) / 20, held at 1 from 30 on, so a distance of 20 gives 0.5. Below the near
// distance the result is -1, which means not drawn at all and differs from the invisible 0 at
// exactly 10.
TEST(SlalomGateLabel, IsNotDrawnNearerThanTheNearDistanceAndFadesInOverTheFadeDistance) {
    KySlalomGateEntity gate;
    gate.arNearDrawDist = 10.0f;
    gate.arNearFadeDist = 20.0f;
    struct Case {
        float d, alpha;
    };
    for (const Case c : {Case{9.99f, -1.0f}, Case{10.0f, 0.0f}, Case{20.0f, 0.5f}, Case{30.0f, 1.0f},
                         Case{500.0f, 1.0f}}) {
        SCOPED_TRACE(c.d);
        EXPECT_FLOAT_EQ(gate.labelAlpha(c.d), c.alpha);
    }
}

// The 7 checked below joins Bullet's static (1), kinematic (2) and no-contact-response (4) flags.
// Contacts are reported, but the lantern moves nothing that touches it.
TEST_F(FloatingBuoysTest, TheLanternsSphereIsStaticKinematicAndNeverPushesAnything) {
    KyFloatingLanternEntity lantern;
    loadLantern(lantern, {0, 0, 0});
    KyRigidBody* body = lantern.getBody();
    EXPECT_TRUE(lantern.isInWorld());
    // The world adds its custom-material flag (8) so contacts reach the
    // contact manager; the lantern's own are 7.
    EXPECT_EQ(body->getCollisionFlags() & ~8, 7);
    EXPECT_EQ(body->getCollisionGroup(), 1);
    // All group bits except the lowest, which is the lantern's own group, so lanterns don't meet
    // bodies of that group.
    EXPECT_EQ(body->getCollisionMask(), 0xFFFE);
    EXPECT_NE(body->extendedFlags & 8u, 0u) << "told of explosions";
    lantern.onPreRelease();
    EXPECT_FALSE(lantern.isInWorld());
}

// A contact just records the break and its vibration. The next decision tick takes the body out of
// the world and uses up the vibration, so the world isn't changed in the middle of a contact.
TEST_F(FloatingBuoysTest, AnyResponsiveTouchBreaksTheLanternAndOnlyABoatGetsThePadVibration) {
    struct Case {
        uint16_t group;
        bool responds;
        bool breaks;
        float vibration;
        const char* what;
    };
    for (const Case& c : {Case{kKyCollisionBoat, true, true, 0.3f, "a boat, barely moving"},
                          Case{kKyCollisionDynamicProp, true, true, 0.0f, "a floating barrel"},
                          Case{kKyCollisionBoat, false, false, 0.0f, "a body without contact response"}}) {
        SCOPED_TRACE(c.what);
        KyFloatingLanternEntity lantern;
        loadLantern(lantern, {0, 0, 0});
        KyRigidBody* other = bodies.box(btVector3(1, 1, 1), btVector3(3, 0, 0), 10.0f, c.group);
        // Bit 4 is Bullet's no-contact-response flag, the one case in which a touch must leave the
        // lantern whole.
        if (!c.responds) other->setCollisionFlags(other->getCollisionFlags() | 4);
        EXPECT_EQ(touch(lantern, other), !c.breaks);
        EXPECT_EQ(lantern.getBreakState().isPending(), c.breaks);
        EXPECT_FLOAT_EQ(lantern.getBreakState().getPendingVibration(), c.vibration);
        if (c.breaks) EXPECT_FALSE(touch(lantern, other)) << "a second contact sees it broken";
        lantern.tickDecision(1.0f / 60.0f);
        EXPECT_EQ(lantern.isInWorld(), !c.breaks);
        EXPECT_FLOAT_EQ(lantern.getBreakState().getPendingVibration(), 0.0f) << "played on the main thread";
        lantern.onPreRelease();
    }
}

// Drawing marks the lantern, and the next decision tick moves a marked one to the surface and
// clears the mark. One that nobody draws is left where it is, as is one with no water below it.
TEST_F(FloatingBuoysTest, ADrawnLanternTakesTheWaterHeightAnUnseenOneAndOneOverNoWaterKeepTheirs) {
    struct Case {
        KyVector3 at;
        bool drawn;
        float z;
        const char* what;
    };
    for (const Case& c : {Case{{0, 0, 3}, true, 0.0f, "drawn over the water"},
                          Case{{0, 0, 3}, false, 3.0f, "nobody drew it"},
                          Case{{100000, 0, 3}, true, 3.0f, "drawn over no water"}}) {
        SCOPED_TRACE(c.what);
        KyFloatingLanternEntity lantern;
        loadLantern(lantern, c.at);
        if (c.drawn) lantern.draw(KyGfxDrawParams());
        lantern.tickDecision(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(lantern.getTransform()->getWorldPosition().z, c.z);
        EXPECT_FLOAT_EQ(float(lantern.getBody()->getWorldTransform().getOrigin().z()), c.z) << "the body follows";
        EXPECT_FALSE(lantern.wasDrawn());
        lantern.onPreRelease();
    }
}

// Runs outside the fixture, which would remove the swell. The density of 0.5 lets the sphere float
// half under, so its centre rides near the surface.
TEST(SlalomBuoyOnTheSwell, RidesTheWavesUpAndDownWhileItsAnchorHoldsItInPlace) {
    KyDynamicsFixture physics{false};
    KyWaterFlatCourse water;  // with its swell
    KySlalomGateEntity gate;
    gate.getTransform()->setLocalPosition({0, 0, 0}, false);
    gate.getRigidBody()->getProperties().loadJson(parseJson(
        R"({"Collision Type": "sphere", "Collision Radius": 0.6, "Initially Active": true})"));
    gate.getProperties().loadJson(parseJson(R"({"Mass": 80, "Fluids Radius": 0.6, "Fluids Density": 0.5,
        "Linear Anchor": true, "Angular Anchor": true, "Anchor Spring Coeff": 0.6, "Anchor Damping Coeff": 0.8})"));
    gate.onLoadFinished();
    gate.onPostLoad();
    ASSERT_TRUE(gate.hasStepCallback());
    KyRigidBody* body = gate.getRigidBody()->getBody();
    // Starting values beyond any real height, so the first sample replaces both low and high.
    float low = 1e9f, high = -1e9f, drift = 0.0f;
    for (int f = 0; f < 60 * 8; ++f) {
        // The water moves first, so the physics step acts on the surface of the same frame.
        water.water->tick(1.0f / 60.0f);
        runFrame(*physics.dynamics, 1.0f / 60.0f);
        // Leaves out the first 120 of 480 frames, so the drop into balance doesn't count as
        // bobbing or drift.
        if (f < 60 * 2) continue;  // settling
        const btVector3& at = body->getWorldTransform().getOrigin();
        low = std::min(low, float(at.z()));
        high = std::max(high, float(at.z()));
        // The largest sideways distance from the origin, where the gate was loaded and its anchor
        // lies.
        drift = std::max(drift, std::sqrt(float(at.x() * at.x() + at.y() * at.y())));
    }
    EXPECT_GT(high - low, 0.2f) << "bobs on the 0.5 m swell";
    EXPECT_LT(high, 1.5f) << "stays on the water";
    EXPECT_GT(low, -1.5f);
    EXPECT_LT(drift, 1.0f) << "the anchor keeps it at its place";
    gate.onPreRelease();
}
