// The animated prop: cross-fades of its main animation, additive layers by
// id with their fades, the start, done and loop outputs, alpha inputs, and
// its body and visibility.
#include "../models/KyAnimatedModelContent.h"
#include "Ky3dDrawAnimatedModelComponent.h"
#include "KyAnimatedPropEntity.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationAsset.h"
#include "KyAnimationControl.h"
#include "KyDynamicsTestWorld.h"
#include "KyPlugProbe.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyRigidBodyListener.h"
#include "KyScriptComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Puts a prop on the Buoy model and loads one clip twice, as a main and as an additive animation.
// Tests send script inputs through the helpers, advance time with prop->tick(), and read the
// result from the skeleton's controls and from the outputs the probe recorded.
class AnimatedPropTest : public KyAnimatedModelFixture {
protected:
    void SetUp() override {
        KyAnimatedModelFixture::SetUp();
        // The sway clip once more, baked as differences from the bind pose.
        write("Data/AssetLists/Animations.json", R"js({"BuoySway": {"File": "Data/Models/BuoySway.json"},
            "BuoySwayAdd": {"File": "Data/Models/BuoySway.json", "Additive": true}})js");
        // Restarted after the list is rewritten, so that the "BuoySwayAdd" entry can be found.
        restartFactory();
        // A fatal assertion inside a helper only leaves that helper, so the failure has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        sway = m_factory->createAsset<KyAnimationAsset>("BuoySway");
        additive = m_factory->createAsset<KyAnimationAsset>("BuoySwayAdd");
        ASSERT_TRUE(sway && additive);
        ASSERT_TRUE(additive->getAnimation()->isAdditive());
        prop = std::make_unique<KyAnimatedPropEntity>();
        // Collision type and model name are set before the load calls below, which build the body
        // and the skeleton from them.
        prop->getRigidBody()->getProperties().loadJson(parseJson(R"({"Collision Type": "box"})"));
        prop->getModel()->modelAssetName = "Buoy";
        prop->onLoadFinished();
        prop->getModel()->onLoadFinished();
        prop->postLoad();
        ASSERT_NE(skeleton(), nullptr);
        for (const char* out : {"OnAnimStart", "OnAnimDone", "OnAnimLoop"}) probe.listen(prop->getScript(), out, out);
    }
    void TearDown() override {
        // The prop goes first because its controls play the two clips. The assets follow, and the
        // base class comes last because m_factory is still needed to release them.
        prop->preRelease();
        prop.reset();
        m_factory->releaseAsset(sway);
        m_factory->releaseAsset(additive);
        KyAnimatedModelFixture::TearDown();
    }
    KyAnimatedSkeleton* skeleton() const { return prop->getModel()->animatedSkeleton; }
    void play(KyAsset* asset, float start, float blend, float factor, bool looping) {
        // Parameters are matched by position, so the order of these calls is the plug's contract:
        // asset, start time, blend time, factor, looping.
        KyParams p;
        p.addAsset(asset);
        p.addFloat(start);
        p.addFloat(blend);
        p.addFloat(factor);
        p.addBool(looping);
        prop->getScript()->fire("PlayAnimation", p);
    }
    void addLayer(uint32_t id, KyAsset* asset, float fadeIn) {
        KyParams p;
        p.addUnsigned(id);
        p.addAsset(asset);
        p.addFloat(fadeIn);
        p.addFloat(1.0f);
        p.addBool(true);
        prop->getScript()->fire("AddAdditiveAnimation", p);
    }
    void removeLayer(uint32_t id, float fadeOut) {
        KyParams p;
        p.addUnsigned(id);
        p.addFloat(fadeOut);
        prop->getScript()->fire("RemoveAdditiveAnimation", p);
    }

    KyDynamicsFixture world;
    KyAnimationAsset* sway = nullptr;
    KyAnimationAsset* additive = nullptr;
    std::unique_ptr<KyAnimatedPropEntity> prop;
    KyPlugProbe probe;
};

// Counts how often a body enters or leaves the world, so a repeated Show or Hide that does real
// work would be noticed.
struct BodyCounter final : KyRigidBodyListener {
    void onRigidBodyAdded(KyRigidBody*) override { ++added; }
    void onRigidBodyRemoved(KyRigidBody*) override { ++removed; }
    int added = 0;
    int removed = 0;
};
}  // namespace

TEST_F(AnimatedPropTest, PlayWithoutBlendReplacesAndWithBlendCrossFades) {
    play(sway, 0, 0, 1, true);
    play(sway, 0.5f, 0, 1, true);
    ASSERT_EQ(skeleton()->blendedControls.size(), 1) << "blend 0 drops the other blended controls";
    KyAnimationControl* first = skeleton()->blendedControls[0];
    EXPECT_FLOAT_EQ(first->weight, 1.0f);
    EXPECT_FLOAT_EQ(first->localTime, 0.5f);
    EXPECT_EQ(first->eventListener, prop.get());

    play(sway, 0, 0.5f, 1, true);
    ASSERT_EQ(skeleton()->blendedControls.size(), 2);
    KyAnimationControl* second = skeleton()->blendedControls[1];
    EXPECT_FLOAT_EQ(second->weight, 0.0f);
    EXPECT_TRUE(prop->isBlending());
    // The rate is one over the blend time: 1 / 0.5 = 2 of weight per second.
    EXPECT_FLOAT_EQ(prop->getBlendRate(), 2.0f);
    // At rate 2 a tick moves the weights by 0.25. After three ticks they stand at 0.75 and 0.25;
    // the fourth brings them to 1 and 0.
    const float dt = 0.125f;
    for (int tick = 1; tick <= 3; ++tick) {
        prop->tick(dt);
        ASSERT_EQ(skeleton()->blendedControls.size(), 2) << tick;
        EXPECT_NEAR(second->weight, tick * dt / 0.5f, 1e-5f) << tick;
        EXPECT_NEAR(first->weight, 1.0f - tick * dt / 0.5f, 1e-5f) << tick;
    }
    prop->tick(dt);
    EXPECT_FLOAT_EQ(second->weight, 1.0f);
    EXPECT_FALSE(prop->isBlending());
    ASSERT_EQ(skeleton()->blendedControls.size(), 1) << "the old one goes in the tick it reaches 0";
    EXPECT_EQ(skeleton()->blendedControls[0], second);
    EXPECT_EQ(probe.count("OnAnimStart"), 3);
}

TEST_F(AnimatedPropTest, PlayDuringAFadeRestartsItFromTheCurrentWeight) {
    play(sway, 0, 0, 1, true);
    play(sway, 0, 1.0f, 1, true);
    // At a rate of 1 the middle control has reached a weight of 0.25 when the next play interrupts
    // it.
    prop->tick(0.25f);
    KyAnimationControl* middle = skeleton()->blendedControls[1];
    play(sway, 0, 0.25f, 1, true);
    EXPECT_FLOAT_EQ(prop->getBlendRate(), 4.0f);
    // The new rate is 1 / 0.25 = 4, so 0.05 s moves weights by 0.2: the middle one falls from 0.25
    // to 0.05 and the newest rises from 0 to 0.2. The first control is still fading, which puts
    // the newest at index 2.
    prop->tick(0.05f);
    EXPECT_NEAR(middle->weight, 0.25f - 0.2f, 1e-5f) << "the previously newest fades out from where it was";
    EXPECT_NEAR(skeleton()->blendedControls[2]->weight, 0.2f, 1e-5f);
}

TEST_F(AnimatedPropTest, OnAnimStartFiresWhateverStarts) {
    play(additive, 0, 0, 1, true);  // additive clips are not main animations
    EXPECT_EQ(skeleton()->controls.size(), 0);
    play(nullptr, 0, 0, 1, true);
    prop->getScript()->fire("PlayAnimation");
    // All three plays left the skeleton empty, yet each fired: the output reports the request, not
    // a control that runs.
    EXPECT_EQ(probe.count("OnAnimStart"), 3);

    // Only the asset: time 0, factor 0, no looping: it holds its first frame.
    KyParams onlyAsset;
    onlyAsset.addAsset(sway);
    prop->getScript()->fire("PlayAnimation", onlyAsset);
    ASSERT_EQ(skeleton()->blendedControls.size(), 1);
    // With factor 0 half a second of ticking must not move the local time.
    prop->tick(0.5f);
    EXPECT_FLOAT_EQ(skeleton()->blendedControls[0]->localTime, 0.0f);
    EXPECT_FALSE(skeleton()->blendedControls[0]->looping);

    // Without a skeleton nothing starts, and the start still fires.
    KyAnimatedPropEntity bare;
    KyPlugProbe bareProbe;
    bareProbe.listen(bare.getScript(), "OnAnimStart", "start");
    KyParams p;
    p.addAsset(sway);
    bare.getScript()->fire("PlayAnimation", p);
    EXPECT_EQ(bareProbe.count("start"), 1);
}

TEST_F(AnimatedPropTest, AdditiveLayersByIdFadeInAndOut) {
    addLayer(7, additive, 0);
    addLayer(7, additive, 0);  // the id is taken
    addLayer(8, sway, 0);      // not additive
    ASSERT_EQ(prop->getAdditiveLayers().size(), 1u);
    KyAnimationControl* steady = prop->getAdditiveLayers().at(7).control;
    EXPECT_FLOAT_EQ(steady->weight, 1.0f) << "no fade-in plays at once";
    // Without a listener the layer's loops and end reach nobody, which keeps them out of the
    // prop's outputs.
    EXPECT_EQ(steady->eventListener, nullptr);
    EXPECT_EQ(skeleton()->additiveControls.size(), 1);

    addLayer(3, additive, 0.5f);
    KyAnimationControl* fading = prop->getAdditiveLayers().at(3).control;
    EXPECT_FLOAT_EQ(fading->weight, 0.0f);
    // A fade-in of 0.5 s adds 0.5 in 0.25 s. The following 0.5 s would take the weight to 1.5, so
    // it is capped.
    prop->tick(0.25f);
    EXPECT_FLOAT_EQ(fading->weight, 0.5f);
    prop->tick(0.5f);
    EXPECT_FLOAT_EQ(fading->weight, 1.0f) << "held at 1";

    // Fading out over 1 s: erased in the tick in which it falls below 2^-23.
    removeLayer(7, 1.0f);
    removeLayer(99, 0);  // unknown: nothing
    int ticks = 0;
    while (prop->getAdditiveLayers().count(7)) {
        // Saved before the tick because the control may no longer exist once its layer is erased;
        // the else branch works from this copy only.
        const float before = steady->weight;
        prop->tick(0.25f);
        ++ticks;
        if (prop->getAdditiveLayers().count(7)) {
            EXPECT_GE(steady->weight, 1.1920929e-7f);
        } else {
            EXPECT_LT(before - 0.25f, 1.1920929e-7f);
        }
        // Ends the loop if the layer is never erased.
        ASSERT_LE(ticks, 5);
    }
    // From 1 the weight goes 0.75, 0.5, 0.25, 0, so the fourth tick erases it.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(skeleton()->additiveControls.size(), 1);
    // A fade-out of 0 removes the layer at once, without waiting for a tick.
    removeLayer(3, 0);
    EXPECT_TRUE(prop->getAdditiveLayers().empty());
    EXPECT_EQ(skeleton()->additiveControls.size(), 0);
    EXPECT_EQ(probe.calls.size(), 0u) << "additive layers fire nothing";
}

TEST_F(AnimatedPropTest, MainAnimationReportsLoopsAndItsEnd) {
    const float length = sway->getAnimation()->getLength();
    play(sway, 0, 0, 1, true);
    // The layer loops the same clip alongside, so its loops would raise the count below if they
    // were reported.
    addLayer(1, additive, 0);
    // Each tick covers a little over half the clip. Five make about 2.5 lengths, which pass the
    // end in the second and fourth tick: two loops.
    for (int i = 0; i < 5; ++i) prop->tick(length * 0.5f + 0.001f);
    EXPECT_EQ(probe.count("OnAnimLoop"), 2);
    EXPECT_EQ(probe.count("OnAnimDone"), 0);

    probe.calls.clear();
    play(sway, 0, 0, 1, false);
    // Without looping the end is passed in the second tick, and the three ticks after it must not
    // report it again.
    for (int i = 0; i < 5; ++i) prop->tick(length * 0.5f + 0.001f);
    EXPECT_EQ(probe.count("OnAnimDone"), 1);
    EXPECT_EQ(probe.count("OnAnimLoop"), 0);
}

TEST_F(AnimatedPropTest, ADoneHandlerMayPlayTheNextAnimation) {
    // Playing without blend from "OnAnimDone" drops the control whose end was
    // just reported; the skeleton is walking its controls at that moment.
    KyScriptInputPlug* replay = probe.script->addInputPlug("Replay", KyParamDecl(), [this](const KyParams&) {
        play(sway, 0, 0, 1, false);
        return KyRetVal::none();
    });
    prop->getScript()->getPlug("OnAnimDone")->connect(replay);
    play(sway, 0, 0, 1, false);
    const float length = sway->getAnimation()->getLength();
    // Two ticks of 0.6 lengths pass the end, and the replay starts again from 0. Six ticks
    // therefore give three ends, and four starts with the first play.
    for (int i = 0; i < 6; ++i) prop->tick(length * 0.6f);
    EXPECT_EQ(probe.count("OnAnimDone"), 3);
    EXPECT_EQ(probe.count("OnAnimStart"), 4);
    EXPECT_EQ(skeleton()->blendedControls.size(), 1);
}

TEST_F(AnimatedPropTest, AlphaInputsAndVisibility) {
    KyParams half;
    half.addFloat(0.5f);
    prop->getScript()->fire("SetAlpha", half);
    prop->getScript()->fire("SetAdditiveAlpha");
    EXPECT_FLOAT_EQ(prop->getModel()->alpha, 0.5f);
    EXPECT_FLOAT_EQ(prop->getModel()->additiveAlpha, 0.0f) << "a missing value counts as 0";

    KyRigidBody* body = prop->getRigidBody()->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getCollisionGroup(), 1);
    // The mask holds all 16 bits except bit 0, the prop's own group, so such props do not collide
    // with each other.
    EXPECT_EQ(body->getCollisionMask(), 0xFFFE);
    EXPECT_TRUE(body->isInWorld());
    BodyCounter counter;
    // Added after the prop has entered the world, so that first entry is not counted.
    world.dynamics->addRigidBodyListener(&counter);
    prop->getScript()->fire("Hide");
    prop->getScript()->fire("Hide");
    // The second Hide finds the body already out of the world and must not remove it again.
    EXPECT_EQ(counter.removed, 1);
    EXPECT_FALSE(prop->isShown());
    EXPECT_FALSE(body->isInWorld());
    prop->getScript()->fire("Show");
    EXPECT_TRUE(prop->isShown());
    EXPECT_EQ(counter.added, 1);
    // The counter is a local, so it has to be unhooked before it goes out of scope and the prop is
    // torn down.
    world.dynamics->removeRigidBodyListener(&counter);
}
