// The searchlight's spin and tilt, and the sky swap per viewport.
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyEventManager.h"
#include "KyHash.h"
#include "KyLightSpinMotionEntity.h"
#include "KyParams.h"
#include "KyScopedComponent.h"
#include "KySwapSkyBoxEntity.h"
#include "KyScriptComponent.h"

#include <gtest/gtest.h>

namespace {
// One degree in radians. Multiplying turns degrees into the light's unit, and dividing turns its
// results back into degrees.
constexpr float kDeg = 0.017453292f;
}

TEST(LightSpinMotion, TiltSwingsFromMinToMaxAndBackOverOneCycle) {
    auto* light = new KyLightSpinMotionEntity();
    struct Case {
        float phase;
        float degrees;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 45.0f}, {0.5f, 90.0f}, {0.75f, 45.0f}, {1.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(light->tiltAt(c.phase) / kDeg, c.degrees, 0.05f) << c.phase;
    // With a range of 10 to 30 degrees, phase 0 must give the lower end and phase 0.5 the upper
    // one.
    light->minLeanAngle = 10.0f * kDeg;
    light->maxLeanAngle = 30.0f * kDeg;
    EXPECT_NEAR(light->tiltAt(0.0f) / kDeg, 10.0f, 0.05f);
    EXPECT_NEAR(light->tiltAt(0.5f) / kDeg, 30.0f, 0.05f);
    light->removeRef();
}

TEST(LightSpinMotion, PhasesAdvanceByTheirRatesWrapIntoOneTurnAndHoldAtRateZero) {
    auto* light = new KyLightSpinMotionEntity();
    light->baseOffset = 0.25f;
    light->leanOffset = 0.5f;
    light->baseRate = 0.0f;
    light->leanRate = 0.0f;
    // Activation copies the offsets into the running phases, so offsets changed later need another
    // onActivate to count.
    light->onActivate();
    const KyMatrix start = light->currentTransform();
    // With both rates at zero, even a long step must leave the phases and the whole matrix as they
    // were.
    light->onUpdate(3.7f);
    EXPECT_FLOAT_EQ(light->getSpinPhase(), 0.25f);
    EXPECT_FLOAT_EQ(light->getTiltPhase(), 0.5f);
    const KyMatrix held = light->currentTransform();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(held.m[r][c], start.m[r][c]);
    light->baseRate = 0.5f;
    light->leanRate = 2.0f;
    light->onUpdate(1.75f);  // 0.25 + 0.875 and 0.5 + 3.5
    // The sum 1.125 wraps to 0.125, and for the tilt 4.0 wraps to 0.
    EXPECT_NEAR(light->getSpinPhase(), 0.125f, 1e-6f);
    EXPECT_NEAR(light->getTiltPhase(), 0.0f, 1e-6f);
    // A quarter turn of spin points the lamp's X axis along world +Y.
    light->baseOffset = 0.25f;
    light->leanOffset = 0.0f;
    light->onActivate();
    const KyMatrix quarter = light->currentTransform();
    EXPECT_NEAR(quarter.getRow(0).y, 1.0f, 1e-3f);
    light->removeRef();
}

TEST(SwapSkyBox, TheFollowedBoatsViewportGetsTheModelAndOtherBoatsSendNothing) {
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    int sent = 0;
    int32_t viewport = -1;
    const KyEventManager::Handler handler = [&](const KyParams& params) {
        ++sent;
        // The first param is read as an int before it is stored, so a wrongly typed one leaves
        // viewport at -1 and fails the check below.
        KyParams::KyAccessor a(params);
        if (a.verifyNextType(KyParams::kInt)) viewport = a.getInt();
    };
    const uint32_t hash = hashFnv32("OnSwapSkyBox");
    events->registerHandler(hash, &handler);
    auto* swap = new KySwapSkyBoxEntity();
    // This boat has no driver and is not in the boat manager, so no viewport follows it.
    auto* boat = new KyBoatEntity();
    KyParams p;
    p.addEntity(boat);
    EXPECT_FALSE(swap->trigger(p));
    swap->getScript()->fire("Trigger", p);
    EXPECT_FALSE(swap->trigger(KyParams())) << "no boat at all";
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(swap->getModel(), nullptr) << "no model named";
    // A boat that viewport 0's camera follows.
    static KyBoatEntity* followed = nullptr;
    // The pointer is static because the resolver below captures nothing and could not reach a
    // local variable.
    followed = new KyBoatEntity();
    followed->setName("Followed");
    followed->driverType = "Human";
    ASSERT_TRUE(followed->createDriver());
    manager->addBoat(followed);
    // Turns the hash stored in the params back into the boat. Other hashes give null.
    KyParams::resolvers().findEntity = [](uint32_t hash) -> KyEntity* {
        return hash == followed->hashLongName() ? followed : nullptr;
    };
    KyParams q;
    q.addEntity(followed);
    swap->getScript()->fire("Trigger", q);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(viewport, 0);
    // The resolver is shared by later tests and reads the static pointer, so it is cleared before
    // the boat is released.
    KyParams::resolvers().findEntity = nullptr;
    manager->removeBoat(followed);
    // The manager was given the handler's address, and the handler refers to locals of this test,
    // so it is unregistered before they go.
    events->unregisterHandler(hash, &handler);
    swap->removeRef();
    boat->removeRef();
    followed->removeRef();
}
