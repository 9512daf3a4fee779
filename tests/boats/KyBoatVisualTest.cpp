// The visible side of the sample boat: the tint under the shader level,
// the draw and shadow cuts at their distances, the boost level's speed
// threshold and its quarter aim in the air, and the copies the build tick
// works from.
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAudio.h"
#include "KyBoatVisual.h"
#include "KyBoatWorld.h"
#include "KyConfigManager.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyJsonReader.h"
#include "KyParseJson.h"
#include "KyRigidBody.h"

#include <gtest/gtest.h>

namespace {
const KyColor kAmbient{100, 50, 10, 200};
const KyColor kDiffuse{250, 240, 230, 255};

struct KyShaderLevel {
    explicit KyShaderLevel(int level) {
        config.create();
        EXPECT_TRUE(config->initFromData(parse(R"({"Parameters": [
            {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 1, "Min": 0, "Max": 2, "Step": 1}]})"),
                                         ""));
        config->setInt("Gfx/ShaderLOD", level);
    }
    KyScopedComponent<KyConfigManager> config;
};
}  // namespace

TEST(KyBoatVisual, TintMixesAmbientAndDiffuseByTheShadowFactor) {
    EXPECT_EQ(KyBoatVisual::tint(kAmbient, kDiffuse, 0.0f), kAmbient);
    EXPECT_EQ(KyBoatVisual::tint(kAmbient, kDiffuse, 1.0f), kDiffuse);
    // 100 + 150 x 0.5 = 175; 50 + 95 = 145; 10 + 110 = 120; 200 + 27.5 rounds up.
    EXPECT_EQ(KyBoatVisual::tint(kAmbient, kDiffuse, 0.5f), (KyColor{175, 145, 120, 228}));
}

TEST(KyBoatVisual, ShaderLevelZeroTintsWithTheFullDiffuseColour) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyBoatVisual& visual = boat.getVisual();
    visual.ambientColor = kAmbient;
    visual.diffuseColor = kDiffuse;
    for (int level : {0, 1}) {
        KyShaderLevel shaders(level);
        visual.tickBuild(KyBoatWorld::kFrame);
        // The flat course has no water map: fully lit either way.
        EXPECT_FLOAT_EQ(visual.getLightValue(), 1.0f);
        EXPECT_EQ(visual.getTintColor(), kDiffuse) << level;
    }
}

TEST(KyBoatVisual, DrawAndShadowCutsAtTheirDistances) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyBoatVisual& visual = boat.getVisual();
    visual.staticModelStartDistance = 80.0f;
    visual.drawDistance = 1000.0f;
    const KyVector3 at = boat.getModelTransform().getTranslation();
    struct Case {
        float distance;
        int drawn;  // 0 none, 1 animated, 2 static
    } cases[] = {{10.0f, 1}, {80.0f, 1}, {80.5f, 2}, {1000.0f, 2}, {1000.5f, 0}};
    for (const Case& c : cases) {
        KyGfxDrawParams params;
        params.eye = at + KyVector3(0, c.distance, 0);
        visual.draw(params);
        EXPECT_EQ(visual.getLastDrawn(), c.drawn) << c.distance;
        KyGfxDrawShadowParams shadow;
        shadow.eye = params.eye;
        visual.drawShadow(shadow);
        EXPECT_EQ(visual.getLastShadow(), c.drawn) << c.distance;
    }
}

TEST(KyBoatVisual, BoostLevelNeedsTwentyMphAndAimsAtAQuarterInTheAir) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyBoatWorld::driverOf(boat).setScript({{60.0f, 0.0f, 0.0f, true, false}});
    boat.setBoostEnergy(KyBoatEntity::kMaxBoostEnergy);
    w.frames(2);
    ASSERT_TRUE(boat.isBoosting());
    KyBoatVisual& visual = boat.getVisual();
    visual.hasBoostEffects = true;
    auto run = [&](float speed, float submerged, int ticks) {
        KyBoatVisual::Snapshot s;
        s.velocity = KyVector3(0, speed, 0);
        s.submergedVolume = submerged;
        visual.setSnapshot(s);
        for (int i = 0; i < ticks; ++i) visual.tickBuild(0.1f);
    };
    run(8.9f, 0.5f, 20);
    EXPECT_FLOAT_EQ(visual.getBoostLevel(), 0.0f) << "below 20 mph";
    run(17.8816f, 0.5f, 10);
    EXPECT_NEAR(visual.getBoostLevel(), 0.5f, 1e-4f) << "rises by 0.5 a second";
    // Airborne the aim is a quarter: it falls back to it and hovers there.
    run(17.8816f, 0.0f, 30);
    EXPECT_NEAR(visual.getBoostLevel(), 0.25f, 0.1f);
    EXPECT_GT(visual.getSpeedRatio(), 3.0f * 0.15f);
    visual.hasBoostEffects = false;
    run(17.8816f, 0.5f, 10);
    EXPECT_FLOAT_EQ(visual.getBoostLevel(), 0.0f) << "no boost effects, no level";
}

TEST(KyBoatVisual, TheDecisionTickHandsOverTheBodysVelocity) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    w.frames(2);
    boat.getBody().setLinearVelocity(btVector3(0, 40, 0));
    boat.draftValue = 1.0f;
    // The build tick sees the copy of the last decision tick, not the body.
    boat.getVisual().tickBuild(0.5f);
    EXPECT_FLOAT_EQ(boat.getVisual().getDraftLevel(), 0.0f);
    w.frames(1);  // the step runs after the decision tick, which copies 40 m/s
    boat.getVisual().tickBuild(0.25f);
    EXPECT_NEAR(boat.getVisual().getDraftLevel(), 0.5f, 1e-4f) << "at 40 m/s (89 mph) of 60 mph the draft aim is 1";
}

TEST(KyBoatVisual, TheDraftingSoundStartsAboveATenthAndGoesAtZero) {
    KyScopedComponent<KyAudio> audio;
    audio.create();
    KyAlAudioSystem::Output out;
    out.loopback = true;
    out.realTime = false;
    ASSERT_TRUE(audio->init(out, 32));
    const std::string bank = R"({"Bank": "bank:/Boat", "Buses": ["bus:/game"],
      "Samples": {"hiss": {"Synth": {"Wave": "Sine", "Frequency": 220, "Duration": 1.0, "Attack": 0, "Release": 0}}},
      "Events": {"event:/Boat/Drafting": {"Sample": "hiss", "3D": true, "Loop": true, "Bus": "bus:/game"}}})";
    KyAlAudioBank* b =
        audio->getSystem()->loadBankMemory(reinterpret_cast<const uint8_t*>(bank.data()), uint32_t(bank.size()), true);
    ASSERT_NE(b, nullptr);
    b->loadSampleData();
    auto instances = [&] {
        KyAlEventInstance* found[4];
        const KyAlEventDescription* d = audio->getSystem()->getEvent("event:/Boat/Drafting");
        return d ? audio->getSystem()->getInstancesOf(d, found, 4) : -1;
    };
    {
        KyBoatWorld w;
        KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
        KyBoatVisual& visual = boat.getVisual();
        visual.draftingSfx = "Boat/Drafting";
        KyBoatVisual::Snapshot fast;
        fast.velocity = KyVector3(0, 40, 0);
        visual.setSnapshot(fast);
        boat.draftValue = 1.0f;
        visual.tickBuild(0.05f);  // 0.1: not above it yet
        EXPECT_FALSE(visual.hasDraftingSound());
        visual.tickBuild(0.05f);
        EXPECT_TRUE(visual.hasDraftingSound());
        EXPECT_EQ(instances(), 1);
        boat.draftValue = 0.0f;
        visual.tickBuild(0.05f);
        EXPECT_TRUE(visual.hasDraftingSound()) << "kept while the level falls";
        visual.tickBuild(0.1f);
        EXPECT_FALSE(visual.hasDraftingSound());
        audio->update();
        EXPECT_EQ(instances(), 0);
    }
}
