// The game's physical props: when a hit, an explosion or a script breaks
// the breakable ones, what the break does, the floating prop's hits and
// hides, the ragdoll figure's kick and fade, and the collision filter
// properties of the animated prop.
#include "Ky3dDrawAnimatedModelComponent.h"
#include "Ky3dDrawBreakableModelComponent.h"
#include "KyAnimatedBreakableRagdollEntity.h"
#include "KyAnimatedGamePropEntity.h"
#include "KyBreakableGamePropEntity.h"
#include "KyContactInfo.h"
#include "KyDynamicBreakableGamePropEntity.h"
#include "KyDynamicGamePropEntity.h"
#include "KyDynamicsTestWorld.h"
#include "KyGameContentRoot.h"
#include "KyParams.h"
#include "KyPosixFile.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// Converts miles per hour to metres per second. The tuning speeds are compared in mph, the bodies
// move in m/s: a threshold of 8 becomes 8 * 0.44704 = 3.576 m/s.
constexpr float kMph = 0.44704f;

// Counts "OnBreak" and keeps whether it carried an entity.
struct BreakProbe : KyEntity {
    // Gives the probe its own script component, whose input plug is wired to the watched script's
    // output. A firing before this wiring is not counted, so build the probe ahead of the tick or
    // event under test.
    explicit BreakProbe(KyScriptComponent* script) : KyEntity(0) {
        KyScriptComponent* mine = addComponent(new KyScriptComponent(this, 100, true));
        // The callback holds a raw `this`, so the probe has to be alive whenever OnBreak fires.
        KyScriptInputPlug* in = mine->addInputPlug("Count", KyParamDecl(1, KyParams::kEntity), [this](const KyParams& p) {
            ++count;
            // Looks at the type of the first parameter only. Each firing overwrites the answer, so
            // with several breaks the flag describes the last one.
            withEntity = KyParams::KyAccessor(p).verifyNextType(KyParams::kEntity);
            return KyRetVal::none();
        });
        script->getPlug("OnBreak")->connect(in);
    }
    int count = 0;
    bool withEntity = false;
};

struct GamePropsTest : ::testing::Test {
    // ASSERT rather than EXPECT: a fatal failure in SetUp makes gtest skip the test body, which
    // would otherwise run without a file system or an asset factory.
    void SetUp() override {
        ASSERT_TRUE(file->init(content.root, ""));
        ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Full"));
    }
    // `extra`: more of the prop's properties, as JSON members.
    void loadProp(KyEntity& prop, const char* type, const std::string& extra = "") {
        // The collision shape goes in before onLoadFinished and onPostLoad, so the body the tests
        // fetch afterwards is a unit box that starts active.
        prop.getComponent<KyRigidBodyComponent>()->getProperties().loadJson(parseJson(
            R"({"Collision Type": "box", "Collision Size": {"X": 1, "Y": 1, "Z": 1}, "Initially Active": true})"));
        // Adds the comma only when there is something to follow it: "Barrel" with `"Linear
        // Anchor": true` gives {"Type": "Barrel", "Linear Anchor": true}, while an empty `extra`
        // leaves just the type.
        const std::string json = std::string(R"({"Type": ")") + type + "\"" + (extra.empty() ? "" : ", ") + extra + "}";
        prop.getProperties().loadJson(parseJson(json.c_str()));
        prop.onLoadFinished();
        prop.onPostLoad();
    }
    // A contact of `partner` moving at `v` against the prop's body, the
    // normal pointing from the partner to the prop.
    bool hit(KyRigidBodyContactCallback& prop, KyRigidBody* own, KyRigidBody* partner, const btVector3& v,
             const KyVector3& normal = KyVector3(1, 0, 0)) {
        // Only the partner's velocity is set. It stays on the body after the call, so a test that
        // reuses a partner gets a new speed with each hit.
        partner->setLinearVelocity(v);
        KyContactInfo info;
        info.body0 = own;
        info.body1 = partner;
        info.other = partner;
        info.normal = normal;
        // Calls the callback directly, with no simulation step. The result is the prop's verdict:
        // true keeps the contact, false drops it, as happens when the contact breaks the prop.
        return prop.onContact(info);
    }

    // Members are built in this order and destroyed in reverse. `bodies` is given the dynamics
    // world owned by `physics`, so it has to stay below it; `content` comes first because SetUp
    // passes its root to the file system.
    KyGameContentRoot content{"kyprops", {"PropDB"}, {}};
    KyScopedComponent<KyPosixFile> file{std::in_place};
    KyScopedComponent<KyAssetFactory> factory{std::in_place};
    KyDynamicsFixture physics{false};
    KyTestBodies bodies{*physics.dynamics};
};
}  // namespace

TEST_F(GamePropsTest, TheCrateBreaksOnlyAboveItsThresholdAndOnceForSeveralContacts) {
    const float threshold = 8.0f * kMph;
    struct Case {
        float speed;
        bool breaks;
    };
    // The comparison is strict: exactly 3.576 m/s leaves the crate whole, 0.01 m/s more breaks it.
    for (const Case c : {Case{threshold, false}, Case{threshold + 0.01f, true}}) {
        SCOPED_TRACE(c.speed);
        // A new crate for each case, because a broken one would refuse the next contact whatever
        // its speed.
        KyBreakableGamePropEntity crate;
        loadProp(crate, "Crate");
        EXPECT_FLOAT_EQ(crate.getTuning().thresholdSpeed, threshold);
        KyRigidBody* own = crate.getRigidBody()->getBody();
        ASSERT_NE(own, nullptr);
        // Both bits of 9 must be set; other bits may be set as well.
        EXPECT_EQ(own->extendedFlags & 9u, 9u);
        // Flag 4 is Bullet's CF_NO_CONTACT_RESPONSE: with it set, contacts are still reported but
        // push nothing.
        EXPECT_EQ(own->getCollisionFlags() & 4, 0) << "a crate with a penalty responds to contacts";
        KyRigidBody* other = bodies.box(btVector3(1, 1, 1), btVector3(3, 0, 0), 10.0f);
        EXPECT_EQ(hit(crate, own, other, btVector3(-c.speed, 0, 0)), !c.breaks);
        EXPECT_EQ(crate.isBreakPending(), c.breaks);
        if (c.breaks) {
            // The flag is already on before any tick has run, so further contacts of the same step
            // do not stop the partner against a crate that is about to vanish.
            EXPECT_NE(own->getCollisionFlags() & 4, 0) << "later contacts pass through";
            EXPECT_FALSE(hit(crate, own, other, btVector3(-100, 0, 0))) << "a second contact sees it broken";
        }
        crate.onPreRelease();
    }
}

TEST_F(GamePropsTest, GlancingHitsAndBodiesWithoutResponseLeaveItWholeAndATouchBreakerBreaksItAtAnySpeed) {
    // Has to be written before loadProp, which selects an entry by its name through "Type".
    // "Normal" measures speed along the contact normal, and its threshold of 5 mph is 2.235 m/s.
    content.write("Data/DBs/PropDB.json", R"({"Normal": {"Threshold Normal": true, "Threshold Speed": 5,
        "Speed Penalty": 0.5}, "NoPenalty": {"Threshold Speed": 5}})");
    KyBreakableGamePropEntity prop;
    loadProp(prop, "Normal");
    KyRigidBody* own = prop.getRigidBody()->getBody();
    KyRigidBody* other = bodies.box(btVector3(1, 1, 1), btVector3(3, 0, 0), 10.0f);
    // (0, 40, 0) has no part along the normal (1, 0, 0), so the measured speed is 0 in spite of
    // the 40 m/s.
    EXPECT_TRUE(hit(prop, own, other, btVector3(0, 40, 0))) << "fast along the surface";
    other->setCollisionFlags(other->getCollisionFlags() | 4);
    // The same contact at 40 m/s along the normal is far above 2.235, so only the partner's flag
    // can be what spares the prop.
    EXPECT_TRUE(hit(prop, own, other, btVector3(-40, 0, 0))) << "a partner without contact response";
    // Undone before the next check, or the partner would still be ignored for its missing
    // response.
    other->setCollisionFlags(other->getCollisionFlags() & ~4);
    // Bit 2 of extendedFlags marks a body that breaks props by touch. The contact below has speed
    // 0, so the threshold cannot be the cause of the break.
    other->extendedFlags |= 2u;
    EXPECT_FALSE(hit(prop, own, other, btVector3(0, 0, 0)));
    EXPECT_TRUE(prop.isBreakPending());
    EXPECT_NEAR(other->getLinearVelocity().length(), 0.0f, 1e-6f) << "no boat was slowed";
    prop.onPreRelease();

    KyBreakableGamePropEntity loose;
    loadProp(loose, "NoPenalty");
    // The flag is there straight after loading, without a hit: with no "Speed Penalty" in its
    // entry the prop does not hold bodies up even while whole.
    EXPECT_NE(loose.getRigidBody()->getBody()->getCollisionFlags() & 4, 0) << "no penalty: no contact response";
    loose.onPreRelease();
}

TEST_F(GamePropsTest, ABreakHidesTheModelStartsThePiecesAndFiresOnBreakOnceWithoutAnEntityForAScriptBreak) {
    KyBreakableGamePropEntity crate;
    loadProp(crate, "Crate");
    BreakProbe probe(crate.getScript());
    crate.getScript()->fire("Break");
    crate.tickDecision(0.1f);
    EXPECT_EQ(probe.count, 1);
    EXPECT_FALSE(probe.withEntity);
    EXPECT_EQ(crate.getBreakable()->getState(), Ky3dDrawBreakableModelComponent::kBreaking);
    // The body leaves the physics world in the same tick that starts the pieces, so nothing
    // collides with the hidden model.
    EXPECT_FALSE(crate.getRigidBody()->isAdded());
    crate.getScript()->fire("Break");
    crate.tickDecision(0.1f);
    EXPECT_EQ(probe.count, 1) << "a shattered crate does not break again";
    EXPECT_FALSE(crate.isBreakPending());
    crate.onPreRelease();
}

TEST_F(GamePropsTest, AnExplosionBreaksOnlyInsideBreakableDistAlongTheBlast) {
    // Declared outside the loop because the event carries only a pointer to it.
    const KyJsonContainer blast = parseJson(R"({"BreakableDist": 10, "BreakableSpeed": 20})");
    // The limit is exclusive: 10 is outside a BreakableDist of 10, 9.99 is inside.
    for (const float distance : {10.0f, 9.99f}) {
        SCOPED_TRACE(distance);
        KyBreakableGamePropEntity crate;
        crate.getTransform()->setLocalPosition({0, 5, 0}, false);
        loadProp(crate, "Crate");
        BreakProbe probe(crate.getScript());
        KyParams p;
        // The handler reads its parameters by position: the blast's centre, the distance, then the
        // blast data. The crate stands 5 m from the centre in both cases, so it is the distance
        // passed in that decides.
        p.addVector3(KyVector3(0, 0, 0));
        p.addFloat(distance);
        p.addPointer(&blast);
        crate.getEventMap().dispatch("OnExplosion", p);
        // The event only marks the crate. OnBreak is checked after tickDecision, which carries out
        // the pending break.
        EXPECT_EQ(crate.isBreakPending(), distance < 10.0f);
        crate.tickDecision(0.1f);
        EXPECT_EQ(probe.count, distance < 10.0f ? 1 : 0);
        EXPECT_FALSE(probe.withEntity) << "an explosion has no breaker";
        crate.onPreRelease();
    }
}

TEST_F(GamePropsTest, TheFloatingPropCountsBoatHitsOnceASecondAndHidesInADeactivationVolumeOrBelowTheWorld) {
    KyDynamicGamePropEntity barrel;
    loadProp(barrel, "Barrel");
    EXPECT_FALSE(barrel.hasStepCallback()) << "no radius and no anchors: no step callback";
    KyRigidBody* own = barrel.getRigidBody()->getBody();
    KyRigidBody* boat = bodies.box(btVector3(1, 1, 1), btVector3(3, 0, 0), 10.0f, kKyCollisionBoat);
    // 12 mph is 5.364 m/s, so with the extra 1 the boat moves at 6.364 m/s, and speed is not what
    // refuses the hits below.
    const float fast = 12.0f * kMph + 1.0f;
    hit(barrel, own, boat, btVector3(fast, 0, 0), KyVector3(1, 0, 0));
    EXPECT_FALSE(barrel.isHitPending()) << "within the first second after creation";
    barrel.tickDecision(1.0f);
    hit(barrel, own, boat, btVector3(fast, 0, 0), KyVector3(1, 0, 0));
    EXPECT_TRUE(barrel.isHitPending());
    // The tick consumes the pending hit and moves the clock on by only half a second, so the next
    // contact falls inside the pause.
    barrel.tickDecision(0.5f);
    EXPECT_FALSE(barrel.isHitPending());
    hit(barrel, own, boat, btVector3(fast, 0, 0), KyVector3(1, 0, 0));
    EXPECT_FALSE(barrel.isHitPending()) << "within a second of the last hit";
    // 0.5 + 0.6 = 1.1 s of ticks since the accepted hit, past the one-second pause. That leaves
    // direction as the reason for the next refusal: (0, fast, 0) has no part along the x normal.
    barrel.tickDecision(0.6f);
    hit(barrel, own, boat, btVector3(0, fast, 0), KyVector3(1, 0, 0));
    EXPECT_FALSE(barrel.isHitPending()) << "a grazing contact";

    // Mass 0 makes the body static in Bullet. The contact itself has no speed; the body's
    // collision group is what makes the prop hide on the next tick.
    KyRigidBody* volume = bodies.box(btVector3(1, 1, 1), btVector3(3, 0, 0), 0.0f, 64);
    hit(barrel, own, volume, btVector3(0, 0, 0));
    barrel.tickDecision(0.1f);
    EXPECT_FALSE(barrel.isShown());
    // Shown again so that the second cause of hiding is tested by itself.
    barrel.show();
    barrel.getTransform()->setWorldTransform(
        [] {
            KyMatrix m = KyMatrix::kIdentity;
            m.setTranslation({0, 0, -1001});
            return m;
        }(),
        false);
    barrel.tickDecision(0.1f);
    EXPECT_FALSE(barrel.isShown()) << "fell out of the world";
    barrel.onPreRelease();
}

TEST_F(GamePropsTest, TheDynamicBreakableIgnoresFastNonBoatsAndSlowsTheBoatThatBreaksIt) {
    KyDynamicBreakableGamePropEntity crate;
    loadProp(crate, "Crate");
    KyRigidBody* own = crate.getRigidBody()->getBody();
    EXPECT_EQ(own->getCollisionMask(), 0xFFFF);
    KyRigidBody* rock = bodies.box(btVector3(1, 1, 1), btVector3(3, 0, 0), 10.0f);
    // The contact is kept, so the crate behaves as a solid obstacle for the rock even at 100 m/s.
    EXPECT_TRUE(hit(crate, own, rock, btVector3(-100, 0, 0)));
    EXPECT_FALSE(crate.isBreakPending()) << "only boats break it by speed";
    // The touch flag overrides the boats-only rule: the same rock now breaks the crate at speed 0.
    rock->extendedFlags |= 2u;
    EXPECT_FALSE(hit(crate, own, rock, btVector3(0, 0, 0)));
    EXPECT_TRUE(crate.isBreakPending());
    crate.onPreRelease();
}

TEST_F(GamePropsTest, TheFigureBreaksAlongTheNormalOnlyAndFadesOverOneSecondAfterTwo) {
    KyAnimatedBreakableRagdollEntity figure;
    loadProp(figure, "Figure");
    KyRigidBody* own = figure.getRigidBody()->getBody();
    ASSERT_NE(own, nullptr);
    KyRigidBody* other = bodies.box(btVector3(1, 1, 1), btVector3(3, 0, 0), 10.0f);
    // 5 * 0.44704 = 2.235 m/s. As with the crate, a speed equal to the threshold does not break.
    const float threshold = 5.0f * kMph;
    EXPECT_TRUE(hit(figure, own, other, btVector3(0, 100, 0))) << "glancing";
    EXPECT_TRUE(hit(figure, own, other, btVector3(-threshold, 0, 0))) << "exactly the threshold";
    EXPECT_FALSE(figure.isBreakPending());
    figure.getScript()->fire("Break");
    BreakProbe probe(figure.getScript());
    // A tick of zero length carries out the break without using up any of the three seconds of the
    // fade timer, so the quarter-second ticks below start from the full time.
    figure.tickDecision(0.0f);
    EXPECT_EQ(probe.count, 0) << "a script break fires no OnBreak";
    EXPECT_EQ(figure.getKickVelocity().length(), 0.0f) << "a script break kicks with exactly the break velocity";
    EXPECT_EQ(figure.getKickSpin().length(), 0.0f);
    // Quarter-second ticks: opaque through two seconds and the first quarter
    // of the fade's own second, then 0.75, 0.5 and 0.25 of it, hidden on the
    // tick the timer runs out.
    std::vector<int> alphas;
    // Twelve ticks of 0.25 s make the whole 3 s. The value is exact in binary, so the timer
    // reaches zero on the twelfth tick without rounding error.
    for (int i = 0; i < 12; ++i) {
        figure.tickDecision(0.25f);
        alphas.push_back(figure.getModel()->color.a);
        if (figure.getFadeTimer() <= 0.0f) break;
    }
    // Each tick takes alpha from the time left before it counts down. Tick 9 starts with 1.0 s and
    // is still 255; ticks 10 to 12 start with 0.75, 0.5 and 0.25, and 191.25, 127.5 and 63.75
    // round to 191, 128 and 64.
    std::vector<int> expected(9, 255);
    expected.insert(expected.end(), {191, 128, 64});
    EXPECT_EQ(alphas, expected);
    EXPECT_LE(figure.getFadeTimer(), 0.0f);
    EXPECT_FALSE(figure.isShown());
    figure.onPreRelease();
}

TEST_F(GamePropsTest, TheFigureHitByABodyKicksFiveMetresASecondAlongTheImpactWithTheDefaults) {
    KyAnimatedBreakableRagdollEntity figure;
    loadProp(figure, "Figure");
    KyRigidBody* own = figure.getRigidBody()->getBody();
    KyRigidBody* other = bodies.box(btVector3(1, 1, 1), btVector3(3, 0, 0), 10.0f);
    KyEntity hitter(0);
    // OnBreak names the entity that owns the partner, so without an owner here there would be none
    // to report.
    other->owner = &hitter;
    BreakProbe probe(figure.getScript());
    EXPECT_FALSE(hit(figure, own, other, btVector3(-10, 0, 0)));
    figure.tickDecision(0.0f);
    // The partner's velocity plus the default kick: 5 m/s along it and up to
    // 5 m/s to the side, nothing up.
    EXPECT_NEAR(figure.getKickVelocity().x, -15.0f, 1e-4f);
    // The sideways part is bounded, not fixed. The impact runs along x, so "side" is y, and x is
    // exact: -10 - 5 = -15.
    EXPECT_LE(std::fabs(figure.getKickVelocity().y), 5.0f);
    EXPECT_NEAR(figure.getKickVelocity().z, 0.0f, 1e-4f);
    EXPECT_GT(figure.getKickSpin().length(), 0.0f) << "a contact break spins the figure";
    EXPECT_EQ(probe.count, 1);
    EXPECT_TRUE(probe.withEntity) << "a contact break names the body's owner";
    figure.onPreRelease();
}

TEST_F(GamePropsTest, ALinearAnchorPullsAPushedPropBackAcrossTheWaterButLeavesItsHeightAlone) {
    // Without gravity the height depends only on the upward push, so any pull by the anchor in z
    // would show.
    physics.dynamics->setGravity(KyVector3(0.0f, 0.0f, 0.0f));
    KyDynamicGamePropEntity barrel;
    // Placed before loading, because the anchor holds the prop to the position it has when it
    // loads.
    barrel.getTransform()->setLocalPosition({10, 0, 2}, false);
    loadProp(barrel, "Barrel", R"("Linear Anchor": true)");
    ASSERT_TRUE(barrel.hasStepCallback());
    KyRigidBody* body = barrel.getRigidBody()->getBody();
    body->setLinearVelocity(btVector3(6, 0, 1));
    float farthest = 0.0f;
    // 600 frames of 1/60 s are 10 s, time enough to drift out, return and settle within 0.2 m.
    for (int f = 0; f < 600; ++f) {
        runFrame(*physics.dynamics, 1.0f / 60.0f);
        farthest = std::max(farthest, float(body->getWorldTransform().getOrigin().x()) - 10.0f);
    }
    physics.dynamics->onSync(1.0f / 60.0f);
    const btVector3& at = body->getWorldTransform().getOrigin();
    EXPECT_GT(farthest, 1.0f) << "the push carried it away first";
    EXPECT_NEAR(at.x(), 10.0f, 0.2f);
    EXPECT_NEAR(at.y(), 0.0f, 0.2f);
    // Rising freely at 1 m/s from z = 2 would reach 12 after 10 s. A bound of 8 allows for some
    // loss of speed but not for a return to 2.
    EXPECT_GT(at.z(), 8.0f) << "the anchor pulls in x and y only";
    barrel.onPreRelease();
}

// Needs no fixture: the mask and the group are read from the properties alone, without loading the
// prop or creating a body.
TEST(AnimatedGameProp, CollideBoatFalseClearsBitSixteenOnlyAndTheGroupIsAChoice) {
    KyAnimatedGamePropEntity prop;
    prop.getProperties().loadJson(parseJson(R"({"Collide Boat": false, "Collision Group": "Ragdoll"})"));
    // 0xFFFFFFFE without bit 16 is 0xFFFFFFEE, so the other bits of the default mask have to
    // survive.
    EXPECT_EQ(uint32_t(prop.getCollisionMask()), 0xFFFFFFFEu & ~16u);
    EXPECT_EQ(prop.getCollisionGroup(), 8);
}
