/*
 * Checks when the heat haze manager lets an entity queue its commands, on a null graphics device,
 * so that the sorter's entries and the manager's flags are what gets observed. The fixture builds
 * the components in sequence and gives the composer a fake game whose target arrays decide which
 * passes may take haze. Its tests run passes through one helper that returns how many entries the
 * sorter gained. Two tests outside the fixture cover the wrapping shimmer clock and the bounds of
 * an entity without a model.
 */
#include "Ky3dDrawComponent.h"
#include "KyConfigManager.h"
#include "KyGfxComposer.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyHeatHazeEntity.h"
#include "KyHeatHazeManager.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyRenderTarget.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

namespace {

// The game composer's targets as the haze sees them; viewport 1 has no blur
// targets (underwater blur off).
class HazeTestGame final : public KyGfxComposer::GameInterface {
public:
    KyTexture* getReflectionTexture(int) override { return nullptr; }
    KyTexture* getSceneCopyTexture(int) override { return nullptr; }
    KyTexture* getSceneCopyDepthTexture(int) override { return nullptr; }
    const float* getScreenUvOffset() const override { return uv; }
    const float* getScreenUvScale() const override { return uv; }
    void* createMaterialExtension(KyGfxSortMaterial&, void (*&)(void*)) override { return nullptr; }
    void applyMaterialExtension(void*, KyShaderProgram*) override {}
    void onViewDraw(const KyGfxDrawParams&) override {}
    void onFrameSubmitted() override {}
    // These four getters index arrays of eight unchecked, so v must stay within 0 to 7. A null
    // slot is how a viewport is shown to lack that target.
    KyRenderTarget* getSceneTarget(int v) override { return scene[v]; }
    KyRenderTarget* getSceneCopyTarget(int v) override { return copy[v]; }
    KyRenderTarget* getBlurTargetA(int v) override { return blurA[v]; }
    KyRenderTarget* getBlurTargetB(int v) override { return blurB[v]; }
    KyRenderTarget* scene[8] = {};
    KyRenderTarget* copy[8] = {};
    KyRenderTarget* blurA[8] = {};
    KyRenderTarget* blurB[8] = {};
    float uv[2] = {0.0f, 0.0f};
};

class KyHeatHazeTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.create()->init(nullptr);
        KyJsonContainer settings;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(
            settings, R"({"Parameters": [{"Name": "Effects/HeatHaze", "Type": "Bool", "Default": true}]})"));
        config.create();
        ASSERT_TRUE(config->initFromData(settings, ""));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        composer.create();
        ASSERT_TRUE(composer->init());
        composer->setGameInterface(&game);
        // Both viewports get scene and copy targets of equal size, which leaves the blur targets
        // as the only difference between 0 and 1.
        for (int v = 0; v < 2; ++v) {
            game.scene[v] = gfx->createRenderTarget(64, 32);
            game.copy[v] = gfx->createRenderTarget(64, 32);
        }
        game.blurA[0] = gfx->createRenderTarget(16, 8);
        game.blurB[0] = gfx->createRenderTarget(16, 8);
        other = gfx->createRenderTarget(64, 32);
        haze.create();
        ASSERT_TRUE(haze->init());
    }
    void TearDown() override {
        // Flushed while the render targets still hold their references, so no entry left by a test
        // outlives a target it could use.
        sort->flush();
        // Walks all eight slots of each array, so targets that a test puts into free slots are
        // released here too.
        for (KyRenderTarget** t : {game.scene, game.copy, game.blurA, game.blurB})
            for (int v = 0; v < 8; ++v)
                if (t[v]) t[v]->removeRef();
        other->removeRef();
        // The composer holds a pointer to a fixture member that is destroyed before the composer
        // is, so it has to be cleared here.
        composer->setGameInterface(nullptr);
    }
    // One scene pass of viewport `v` into `target` with a haze entity at
    // the origin seen from `eye`; answers the haze entries queued.
    int pass(int v, KyRenderTarget* target, const KyVector3& eye = KyVector3(0.0f, -10.0f, 0.0f)) {
        sort->setViewport(v);
        // Read before the pass begins and compared after it ends, so entries from either call
        // count as well as those of the draw. An accepted pass gives 2, a refused one 0.
        const int before = sort->getSubmitEntryCount();
        haze->beginScenePass(target);
        KyCamera camera;
        // Up is z, so the eye must not lie straight above or below the origin, where the view
        // direction would be parallel to it. The tests move the eye along y only.
        camera.setViewMatrix(eye, KyVector3(0.0f, 0.0f, 0.0f), KyVector3(0.0f, 0.0f, 1.0f));
        entity.draw(KyGfxDrawParams(camera));
        haze->endScenePass();
        return sort->getSubmitEntryCount() - before;
    }
    // The type fills the five bits 45 to 49 of the key; the kind bit sits just below, at 44.
    static uint32_t typeOf(uint64_t key) { return uint32_t((key >> 45) & 31); }

    // Members are destroyed in reverse order: the entity goes first and the device last, after the
    // components created on top of it.
    KyScopedComponent<KyNullGfx> gfx;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyGfxComposer> composer;
    KyScopedComponent<KyHeatHazeManager> haze;
    HazeTestGame game;
    // Belongs to no viewport but has the size of a scene target, so a refusal cannot come from its
    // dimensions.
    KyRenderTarget* other = nullptr;
    KyHeatHazeEntity entity;
};

TEST_F(KyHeatHazeTest, AVisibleHazeQueuesTheBeginCommandThenTheEndCommand) {
    ASSERT_EQ(pass(0, game.scene[0]), 2);
    EXPECT_TRUE(haze->isGeometryDrawn());
    const int n = sort->getSubmitEntryCount();
    const uint64_t begin = sort->getSubmitKey(n - 2), end = sort->getSubmitKey(n - 1);
    EXPECT_EQ(typeOf(begin), uint32_t(KyGfxSortTranslucencyType::HeatHazeGeo));
    EXPECT_EQ(typeOf(end), uint32_t(KyGfxSortTranslucencyType::HeatHazeEffect));
    // Plain commands (kind bit clear) sort before the draws of their type,
    // so the models land between the two.
    EXPECT_EQ((begin >> 44) & 1, 0u);
    EXPECT_LT(begin, end);
    EXPECT_EQ(int((begin >> KyGfxSortKey::kViewportShift) & 7), 0);
    sort->submitFrame();
    sort->flush();  // the callbacks run against the null device without a fault
}

TEST_F(KyHeatHazeTest, TheSettingOffTakesNoHazeAndOnAgainFromTheNextPass) {
    config->setBool("Effects/HeatHaze", false);
    config->notifyChanges();
    EXPECT_EQ(pass(0, game.scene[0]), 0);
    EXPECT_FALSE(haze->isGeometryDrawn()) << "no model draws";
    // Begun while the setting is off and left open while it flips: the answer taken at the
    // beginning has to hold. The helper's next pass begins afresh and sees the new value.
    haze->beginScenePass(game.scene[0]);
    config->setBool("Effects/HeatHaze", true);
    config->notifyChanges();
    EXPECT_FALSE(haze->isAcceptingGeometry()) << "a pass under way keeps its answer";
    EXPECT_EQ(pass(0, game.scene[0]), 2);
}

TEST_F(KyHeatHazeTest, PassesOutsideTheSceneTargetOrWithoutBlurTargetsTakeNoHaze) {
    EXPECT_EQ(pass(1, game.scene[1]), 0) << "viewport without blur targets";
    EXPECT_EQ(pass(0, other), 0) << "reflection or other target";
    EXPECT_EQ(pass(0, game.blurA[0]), 0) << "blurred pass";
    EXPECT_EQ(pass(0, nullptr), 0) << "back buffer";
    EXPECT_EQ(pass(0, game.scene[1]), 0) << "another viewport's scene target";
    // An accepted pass at the end shows that the zeros above come from their arguments and not
    // from a state left by a refused pass.
    EXPECT_EQ(pass(0, game.scene[0]), 2);
}

TEST_F(KyHeatHazeTest, AnEntityBeyondItsDrawDistanceQueuesNothing) {
    // The limit is inclusive: an eye 10 units away exceeds 9 and queues nothing, while one at
    // exactly 9 queues both commands.
    entity.setDrawDistance(9.0f);
    EXPECT_EQ(pass(0, game.scene[0], KyVector3(0.0f, -10.0f, 0.0f)), 0);
    EXPECT_EQ(pass(0, game.scene[0], KyVector3(0.0f, -9.0f, 0.0f)), 2) << "at the distance still draws";
    entity.setDrawDistance(3.4028235e38f);  // the default, the largest float: always within
    // Squaring either the distance or the limit overflows a float to infinity, so this also pins
    // the answer for a comparison of squared distances.
    EXPECT_EQ(pass(0, game.scene[0], KyVector3(0.0f, -1e30f, 0.0f)), 2);
}

TEST(KyHeatHazeTime, WrapsEvery256SecondsAndStandsStillWhilePaused) {
    // Time is taken modulo 256: 1000.25 less three turns of 256 is 232.25, and 256 itself already
    // reads 0.
    const struct {
        double gameTime;
        float time;
    } cases[] = {{0.0, 0.0f}, {255.99, 255.99f}, {256.0, 0.0f}, {256.5, 0.5f}, {1000.25, 232.25f}};
    for (const auto& c : cases) EXPECT_NEAR(KyHeatHazeManager::shimmerTime(c.gameTime), c.time, 1e-3f) << c.gameTime;

    KyScopedComponent<KyTickManager> ticks;
    ticks.create()->init();
    ticks->setFixedStep(0.25f);
    ticks->tick();
    const double running = ticks->getGameTime();
    EXPECT_GT(running, 0.0);
    ticks->setPaused(true);
    ticks->tick();
    ticks->tick();
    // Exact equality is right here, since a paused clock hands the same value to the same
    // function.
    EXPECT_EQ(KyHeatHazeManager::shimmerTime(ticks->getGameTime()), KyHeatHazeManager::shimmerTime(running));
}

TEST(KyHeatHazeEntityBounds, WithoutAModelTheBoxIsAZeroBoxAtTheEntity) {
    KyHeatHazeEntity entity;
    KyMatrix world = KyMatrix::kIdentity;
    world.setTranslation(KyVector3(5.0f, 6.0f, 7.0f));
    entity.getTransform()->setWorldTransform(world, true);
    entity.setModelAsset("");
    EXPECT_EQ(entity.getModel(), nullptr);
    const KyAabb& box = entity.getDrawComponent()->getBounds();
    EXPECT_FLOAT_EQ(box.min.x, 5.0f);
    EXPECT_FLOAT_EQ(box.max.z, 7.0f);
}
}  // namespace
