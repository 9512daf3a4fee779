// The visible side of the sample boat: the tint under the shader level,
// the draw and shadow cuts at their distances, the boost level's speed
// threshold and its quarter aim in the air, the copies the build tick works
// from, the reflection cube it hands the hull and the driver, and the decal
// texture both wear.
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAudio.h"
#include "KyAnimatedModelInstance.h"
#include "KyBoatVisual.h"
#include "KyScopedComponent.h"
#include "KyBoatWorld.h"
#include "KyConfigManager.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyJsonReader.h"
#include "KyParseJson.h"
#include "KyAssetFactory.h"
#include "KyBoatModelSet.h"
#include "KyCubeTexture.h"
#include "KyCubeTextureAsset.h"
#include "KyDriverEntity.h"
#include "KyFastContainerData.h"
#include "KyHash.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyRigidBody.h"
#include "KyShaderProgram.h"
#include "KyTestContentRoot.h"
#include "KyTexture.h"
#include "KyTransformComponent.h"
#include "KyWaterShader.h"
#include "KyWaterSurfaceEntity.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {
// The channels lie different distances apart (150, 190, 220 and 55), so a mix that swaps channels
// or leaves out alpha gives a colour the checks notice.
const KyColor kAmbient{100, 50, 10, 200};
const KyColor kDiffuse{250, 240, 230, 255};

// Holds a configuration with the shader level as its one parameter, for as long as the object
// lives. The declaration has to be loaded before the level is set, since it gives the parameter
// its name, type and range of 0 to 2.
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
    // At both ends the mix has to hand back its input exactly, so a boat in full light or full
    // shadow shows no rounding error.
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
        // With a light value of 1 the mix lands on its diffuse end, so the same colour is expected
        // at both levels.
        EXPECT_EQ(visual.getTintColor(), kDiffuse) << level;
    }
}

TEST(KyBoatVisual, DrawAndShadowCutsAtTheirDistances) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyBoatVisual& visual = boat.getVisual();
    visual.staticModelStartDistance = 80.0f;
    visual.drawDistance = 1000.0f;
    // Distances are measured from the model's own position, so the eye stands exactly c.distance
    // away along Y and the cases can sit right on a limit.
    const KyVector3 at = boat.getModelTransform().getTranslation();
    // The cases straddle each limit to show that both are inclusive: at 80 the animated model is
    // still drawn and at 80.5 the static one, at 1000 the static one and at 1000.5 nothing.
    struct Case {
        float distance;
        int drawn;  // 0 none, 1 animated, 2 static
    } cases[] = {{10.0f, 1}, {80.0f, 1}, {80.5f, 2}, {1000.0f, 2}, {1000.5f, 0}};
    for (const Case& c : cases) {
        KyGfxDrawParams params;
        params.eye = at + KyVector3(0, c.distance, 0);
        visual.draw(params);
        EXPECT_EQ(visual.getLastDrawn(), c.drawn) << c.distance;
        // The shadow pass gets the same eye and has to choose the same model, or a boat could cast
        // the shadow of a shape that is not on screen.
        KyGfxDrawShadowParams shadow;
        shadow.eye = params.eye;
        visual.drawShadow(shadow);
        EXPECT_EQ(visual.getLastShadow(), c.drawn) << c.distance;
    }
}

// Screenshots for print ("HighQualityScreenShots"): a boat entering play
// draws its full model at any distance, as its driver does.
TEST(KyBoatVisual, HighQualityScreenShotsDrawTheFullBoatAtAnyDistance) {
    KyScopedComponent<KyConfigManager> config;
    config.create();
    ASSERT_TRUE(config->initFromData(
        parse(R"({"Parameters": [{"Name": "HighQualityScreenShots", "Type": "Bool", "Default": false}]})"), ""));
    // The flag is set before the world is built, and each pass has a world of its own, so no
    // distance changed for one setting carries over to the other.
    for (const bool high : {false, true}) {
        SCOPED_TRACE(high ? "high quality" : "plain");
        config->setBool("HighQualityScreenShots", high);
        KyBoatWorld w;
        KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
        // addBoat() has already put the boat in play. It leaves and enters again so that
        // enterPlay() meets the distances set in between; with the flag on, that is where the
        // animated model's two start distances become FLT_MAX.
        boat.leavePlay();
        KyBoatVisual& visual = boat.getVisual();
        visual.staticModelStartDistance = 80.0f;
        visual.drawDistance = 1000.0f;
        visual.getAnimatedModel().midStartDistance = 20.0f;
        visual.getAnimatedModel().farStartDistance = 40.0f;
        boat.enterPlay();
        KyGfxDrawParams params;
        // 5000 m is five times the draw distance, so the plain pass must draw nothing (0) while
        // the high quality pass still draws the animated model (1).
        params.eye = boat.getModelTransform().getTranslation() + KyVector3(0, 5000.0f, 0);
        visual.draw(params);
        EXPECT_EQ(visual.getLastDrawn(), high ? 1 : 0) << "the animated model 5 km away";
        EXPECT_EQ(visual.getAnimatedModel().midStartDistance, high ? FLT_MAX : 20.0f);
        EXPECT_EQ(visual.getAnimatedModel().farStartDistance, high ? FLT_MAX : 40.0f);
    }
}

TEST(KyBoatVisual, BoostLevelNeedsTwentyMphAndAimsAtAQuarterInTheAir) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyBoatWorld::driverOf(boat).setScript({{60.0f, 0.0f, 0.0f, true, false}});
    boat.setBoostEnergy(KyBoatEntity::kMaxBoostEnergy);
    w.frames(2);
    // The level only rises while the boat boosts, so the test stops here if the script and the
    // full energy store did not start a boost.
    ASSERT_TRUE(boat.isBoosting());
    KyBoatVisual& visual = boat.getVisual();
    visual.hasBoostEffects = true;
    // Feeds the visual a made-up snapshot and runs build ticks alone. No decision tick comes
    // between, so nothing overwrites the snapshot and the boat goes on boosting. The level carries
    // over from one run to the next, so the order of the runs matters.
    auto run = [&](float speed, float submerged, int ticks) {
        KyBoatVisual::Snapshot s;
        s.velocity = KyVector3(0, speed, 0);
        s.submergedVolume = submerged;
        visual.setSnapshot(s);
        for (int i = 0; i < ticks; ++i) visual.tickBuild(0.1f);
    };
    // 20 mph is 8.94 m/s, so 8.9 is just short of it. The 2 s run would be long enough to reach a
    // level of 1 at half a unit a second, so the 0 comes from the threshold and not from a lack of
    // time.
    run(8.9f, 0.5f, 20);
    EXPECT_FLOAT_EQ(visual.getBoostLevel(), 0.0f) << "below 20 mph";
    // 17.8816 m/s is 40 mph, well over the threshold. Ten ticks of 0.1 s make 1 s, and 1 s x 0.5
    // gives the 0.5 expected.
    run(17.8816f, 0.5f, 10);
    EXPECT_NEAR(visual.getBoostLevel(), 0.5f, 1e-4f) << "rises by 0.5 a second";
    // Airborne the aim is a quarter: it falls back to it and hovers there.
    run(17.8816f, 0.0f, 30);
    // The tolerance is wide because the level moves in whole steps around its aim: a single 0.1 s
    // tick at the rising rate is already 0.05.
    EXPECT_NEAR(visual.getBoostLevel(), 0.25f, 0.1f);
    EXPECT_GT(visual.getSpeedRatio(), 3.0f * 0.15f);
    visual.hasBoostEffects = false;
    // The same speed and submersion made the level rise in the second run, so only the cleared
    // flag can explain the 0.
    run(17.8816f, 0.5f, 10);
    EXPECT_FLOAT_EQ(visual.getBoostLevel(), 0.0f) << "no boost effects, no level";
}

TEST(KyBoatVisual, TheDecisionTickHandsOverTheBodysVelocity) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    w.frames(2);
    // Written to the body after the last decision tick, so the visual's copy still holds the old
    // velocity. Had the build tick read the body, half a second at full draft would have lifted
    // the level off 0.
    boat.getBody().setLinearVelocity(btVector3(0, 40, 0));
    boat.draftValue = 1.0f;
    // The build tick sees the copy of the last decision tick, not the body.
    boat.getVisual().tickBuild(0.5f);
    EXPECT_FLOAT_EQ(boat.getVisual().getDraftLevel(), 0.0f);
    w.frames(1);  // the step runs after the decision tick, which copies 40 m/s
    boat.draftValue = 1.0f;  // the tick found no wakes to draft in
    boat.getVisual().tickBuild(0.25f);
    // A quarter of a second gives 0.5, which is a rise of 2 a second. The short tick keeps the
    // level below its aim of 1, so the check covers the rate as well as the velocity.
    EXPECT_NEAR(boat.getVisual().getDraftLevel(), 0.5f, 1e-4f) << "at 40 m/s (89 mph) of 60 mph the draft aim is 1";
}

TEST(KyBoatVisual, TheDraftingSoundStartsAboveATenthAndGoesAtZero) {
    KyScopedComponent<KyAudio> audio;
    audio.create();
    KyAlAudioSystem::Output out;
    out.loopback = true;
    out.realTime = false;
    ASSERT_TRUE(audio->init(out, 32));
    // The sample is synthesised, so the test needs no sound file. The event loops, so its instance
    // does not end with the 1 s sample, and the count can fall to 0 only because the boat lets the
    // sound go.
    const std::string bank = R"({"Bank": "bank:/Boat", "Buses": ["bus:/game"],
      "Samples": {"hiss": {"Synth": {"Wave": "Sine", "Frequency": 220, "Duration": 1.0, "Attack": 0, "Release": 0}}},
      "Events": {"event:/Boat/Drafting": {"Sample": "hiss", "3D": true, "Loop": true, "Bus": "bus:/game"}}})";
    KyAlAudioBank* b =
        audio->getSystem()->loadBankMemory(reinterpret_cast<const uint8_t*>(bank.data()), uint32_t(bank.size()), true);
    ASSERT_NE(b, nullptr);
    b->loadSampleData();
    // Counts the live instances of the event. An unknown event gives -1 and not 0, so a bank that
    // failed to register it cannot pass for a sound that has stopped.
    auto instances = [&] {
        KyAlEventInstance* found[4];
        const KyAlEventDescription* d = audio->getSystem()->getEvent("event:/Boat/Drafting");
        return d ? audio->getSystem()->getInstancesOf(d, found, 4) : -1;
    };
    {
        // The world lives in an inner scope so that the boat, and any sound it still holds, is
        // gone before the audio system is.
        KyBoatWorld w;
        KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
        boat.race.racer = true;
        KyBoatVisual& visual = boat.getVisual();
        visual.draftingSfx = "Boat/Drafting";
        KyBoatVisual::Snapshot fast;
        fast.velocity = KyVector3(0, 40, 0);
        visual.setSnapshot(fast);
        boat.draftValue = 1.0f;
        visual.tickBuild(0.05f);  // 0.1: not above it yet
        EXPECT_FALSE(visual.hasDraftingSound());
        // The second tick takes the level from 0.1 to 0.2, at 2 a second.
        visual.tickBuild(0.05f);
        EXPECT_TRUE(visual.hasDraftingSound());
        EXPECT_EQ(instances(), 1);
        // Starting and stopping use different limits: the sound begins above 0.1 but goes only at
        // 0, so a level wavering around a tenth does not restart it again and again.
        boat.draftValue = 0.0f;
        visual.tickBuild(0.05f);
        EXPECT_TRUE(visual.hasDraftingSound()) << "kept while the level falls";
        visual.tickBuild(0.1f);
        EXPECT_FALSE(visual.hasDraftingSound());
        // The audio system gets an update before the count, as its turn to drop the instance the
        // visual has released.
        audio->update();
        EXPECT_EQ(instances(), 0);
    }
}

namespace {
// Handed to the asset factory's init() as its registration callback. The cube texture is the one
// asset type this test bakes and loads.
void registerEnvironmentTypes() {
    KyAssetFactory::instance()->registerType("KyCubeTextureAsset", &KyCubeTextureAsset::create,
                                             &KyCubeTextureAsset::schema, &KyCubeTextureAsset::bake,
                                             KyCubeTextureAsset::kVersion, true);
}
}  // namespace

TEST(KyBoatVisual, ABoatOverASurfaceEntityTakesItsCubeAndOverNoneNoCube) {
    KyBoatWorld w;
    KyTestContentRoot content("kyboatcube", {{"KyCubeTextureAsset", "CubeTextures.json", "Data/Textures"}});
    KyScopedComponent<KyNullGfx> gfx;
    gfx.create();
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyPosixFile> file;
    file.create();
    file->init(content.path(), "");
    KyScopedComponent<KyAssetFactory> factory;
    factory.create();
    ASSERT_TRUE(factory->init(&registerEnvironmentTypes, "Full"));

    // A 256 m surface entity beside the course (which is a bare surface).
    auto* entity = new KyWaterSurfaceEntity();
    // With procedural reflection off, the water shader takes its reflection from a cube texture
    // asset, which is the object the boat is then expected to pick up.
    const KyFastContainerData data(parse(R"({"Properties": {"ProceduralReflection": false}})"));
    entity->load(data.getRoot());
    KyMatrix m = KyMatrix::kIdentity;
    m.setTranslation(KyVector3(3000, 0, 0));
    entity->getTransform()->setWorldTransform(m, true);
    entity->finishLoad(nullptr, 0x811c9dc5u);
    entity->postLoad();
    ASSERT_NE(entity->getShader(), nullptr);
    KyCubeTexture* cube = entity->getShader()->getReflectionCubeTexture();
    ASSERT_NE(cube, nullptr) << "Proxy_cube";

    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    ASSERT_NE(boat.getDriverEntity(), nullptr);
    // Places with and without a cube alternate, so each move has to take the cube up or drop it
    // again. The second lies over the course's bare surface, the last far outside any water.
    const struct {
        KyVector3 at;
        bool cube;
    } cases[] = {{{3000, 10, 0.3f}, true}, {{0, 0, 0.3f}, false}, {{3000, -20, 0.3f}, true}, {{-6000, 0, 0.3f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.x);
        KyMatrix at = KyMatrix::kIdentity;
        at.setTranslation(c.at);
        // The boat is moved by hand and gets no decision tick, so the build tick has to find the
        // surface below the new position by itself.
        boat.setModelTransform(at);
        boat.getVisual().tickBuild(KyBoatWorld::kFrame);
        KyBaseTexture* expected = c.cube ? cube : nullptr;
        EXPECT_EQ(boat.getVisual().getModels().getPatch().getTexture("EnvironmentTexture"), expected);
        EXPECT_EQ(boat.getDriverEntity()->getEnvironmentTexture(), expected);
    }
    // The world was declared before the graphics, file and factory components, so its destructor
    // runs after theirs. The boats are cleared here while those still exist, and before the entity
    // whose cube they show.
    for (auto& b : w.boats) b->leavePlay();
    w.boats.clear();
    entity->preRelease();
    entity->removeRef();
}

namespace {
// The decal textures the boat asked for, and whether the graphics utility
// builds them.
struct KyDecalRequests {
    std::string decalName;
    // Starts at -1, a number the test never paints, so a match shows that the hook was called.
    int32_t number = -1;
    KyColor color1;
    bool build = true;
};
// The hook is a plain function pointer and cannot capture anything, so the test and the function
// below share this object. The test resets it before use.
KyDecalRequests g_decalRequests;

KyTexture* boatVisualTestDecal(const std::string& decalName, int32_t racingNumber, const KyColor& color1,
                               const KyColor&, const KyColor&) {
    g_decalRequests.decalName = decalName;
    g_decalRequests.number = racingNumber;
    g_decalRequests.color1 = color1;
    if (!g_decalRequests.build) return nullptr;
    return KyGfx::instance()->createTexture(32, 16, 0, KyGfxFormat::Rgba8, KyTextureParams{});
}

// A program with the paint shader's decal sampler, at its slot.
class KyDecalSamplerProgram final : public KyShaderProgram {
public:
    KyDecalSamplerProgram() : KyShaderProgram(nullptr, nullptr, KyArray<KyShaderConstant>(), samplers()) {}

private:
    static KyArray<KyShaderSampler> samplers() {
        KyArray<KyShaderSampler> out;
        // The patch names its texture and the program maps the name's hash to slot 9, which is the
        // index the checks read back from the recorded draws.
        out.push_back(KyShaderSampler{hashFnv32("DecalTexture"), 9});
        return out;
    }
};
}  // namespace

// The paint's decal texture: built from the boat's decal name, number and
// first colour, held by the hull's patch and shared with the driver's; one
// the utility cannot build leaves both without, and drawing the hull then
// unbinds what an earlier boat left in the decal slot.
TEST(KyBoatVisual, TheHullAndItsDriverWearTheBoatsDecalTexture) {
    KyBoatWorld w;
    KyScopedComponent<KyNullGfx> gfx;
    gfx.create();
    ASSERT_TRUE(gfx->init(nullptr));
    g_decalRequests = KyDecalRequests();
    // The hook table is shared by the whole process, so the test sets the entry back to null at
    // its end, or later tests would get these textures.
    KyBoatModelSet::hooks().createDecalTexture = &boatVisualTestDecal;

    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    ASSERT_NE(boat.getDriverEntity(), nullptr);
    boat.decalName = "Stripes";
    boat.decalNumber = 7;
    boat.paintColors[0] = KyColor(200, 100, 0, 255);
    // applyPaint() reads the fields set above and calls the hook before it returns, so the checks
    // need no frame in between.
    boat.applyPaint();
    EXPECT_EQ(g_decalRequests.decalName, "Stripes");
    EXPECT_EQ(g_decalRequests.number, 7);
    EXPECT_EQ(g_decalRequests.color1, KyColor(200, 100, 0, 255));
    KyModelPatch& hull = boat.getVisual().getModels().getPatch();
    KyBaseTexture* decal = hull.getTexture("DecalTexture");
    ASSERT_NE(decal, nullptr);
    // The second applyPaint() makes the hull and the driver drop this texture. The reference keeps
    // it valid to be bound once more, and is given back at the end.
    decal->addRef();  // kept past the repaint
    EXPECT_EQ(boat.getDriverEntity()->getDecalTexture(), decal) << "the driver wears the boat's own";

    KyDecalSamplerProgram program;
    hull.apply(&program);
    // A draw of no primitives is enough, because the null graphics device records the bound
    // textures with each draw.
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 0, nullptr);
    ASSERT_FALSE(gfx->getDraws().empty());
    EXPECT_EQ(gfx->getDraws().back().textures[9], decal);

    // A texture that cannot be built must replace the old one with none; keeping number 7's
    // texture on boat number 8 would be wrong. The request itself is still made, as the recorded 8
    // shows.
    g_decalRequests.build = false;
    boat.decalNumber = 8;
    boat.applyPaint();
    EXPECT_EQ(g_decalRequests.number, 8);
    EXPECT_EQ(hull.getTexture("DecalTexture"), nullptr);
    EXPECT_EQ(boat.getDriverEntity()->getDecalTexture(), nullptr);
    gfx->setTexture(9, decal);  // as a boat drawn before would leave it
    hull.apply(&program);
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 0, nullptr);
    EXPECT_EQ(gfx->getDraws().back().textures[9], nullptr) << "the earlier boat's decal is unbound";

    // The slot is emptied before the test gives up its reference, so the device is not left
    // pointing at a texture that may be gone.
    gfx->setTexture(9, nullptr);
    decal->removeRef();
    KyBoatModelSet::hooks().createDecalTexture = nullptr;
    for (auto& b : w.boats) b->leavePlay();
    w.boats.clear();
}
