// Heat haze on the OpenGL device inside composed frames, read back: the
// haze material's amount map (full at the column's foot, fading out up it,
// black elsewhere), the shimmer moving the scene's pixels only where the
// column drew, and a column hidden behind the scene moving nothing.
#include "KyComposerTestContent.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyGlTestVideo.h"
#include "KyHeatHazeEntity.h"
#include "KyHeatHazeManager.h"
#include "KyTestContentRoot.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Both sides divide by the checkerboard's 5-pixel cells without remainder, 160 / 5 = 32 columns
// and 90 / 5 = 18 rows, so the integer divisions in drawWorld leave every cell exactly 5 × 5
// pixels.
constexpr int kHazeWidth = 160;
constexpr int kHazeHeight = 90;

// The GL scene settings with underwater blur (the blur targets the haze
// needs) and the haze on.
const char* const kHazeSettings = R"({"Parameters": [
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5, "Max": 1.0, "Step": 0.05},
    {"Name": "Composer/ShadowDetail", "Type": "Float", "Default": 1.0, "Min": 0.0, "Max": 1.0, "Step": 0.25},
    {"Name": "Composer/HalfScaleHBAO", "Type": "Bool", "Default": false},
    {"Name": "Effects/AntiAlias", "Type": "Bool", "Default": false},
    {"Name": "Effects/ColorCorrection", "Type": "Bool", "Default": false},
    {"Name": "Effects/HBAO", "Type": "Bool", "Default": false},
    {"Name": "Effects/HeatHaze", "Type": "Bool", "Default": true},
    {"Name": "Effects/RadialBlur", "Type": "Bool", "Default": false},
    {"Name": "Effects/SoftParticles", "Type": "Bool", "Default": false},
    {"Name": "Effects/UnderwaterBlur", "Type": "Bool", "Default": true},
    {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 2, "Step": 1},
    {"Name": "Water/Reflection", "Type": "Bool", "Default": false},
    {"Name": "Water/Refraction", "Type": "Bool", "Default": false}]})";

// A checkerboard of 5-pixel cells in clip space at `depth`, so that any
// displacement shows, then the 3D draw manager; or, with `amountOnly`,
// just the haze column's opaque parts straight into the frame.
class KyHazeWorld : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) override {
        // The pattern covers the full frame, so a call for a partial scope must add nothing to it.
        if (scope != Scope::All) return;
        if (amountOnly) {
            // Drawing the column directly, without the draw manager, leaves the material's amount
            // as plain colour in the back buffer, where a test can read it.
            column->drawModel(params, KyHeatHazeEntity::kOpaqueVariant, KyGfxSortTranslucencyType::Opaque);
            return;
        }
        const int cols = kHazeWidth / 5, rows = kHazeHeight / 5;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // Clip space runs from −1 to 1 over 32 columns, so a cell is 0.0625 wide: column 0
                // spans −1 to −0.9375 and column 31 ends at 1.
                const float x0 = -1.0f + 2.0f * i / cols, x1 = -1.0f + 2.0f * (i + 1) / cols;
                const float y0 = -1.0f + 2.0f * j / rows, y1 = -1.0f + 2.0f * (j + 1) / rows;
                const KyVector3 p[4] = {{x0, y0, depth}, {x1, y0, depth}, {x0, y1, depth}, {x1, y1, depth}};
                const bool dark = (i + j) % 2 == 0;
                // The corners are clip coordinates already, hence the identity matrix; the pattern
                // stays put whatever the camera does.
                KyGfxUtil::instance()->drawTriangles3d(dark ? KyColor(30, 40, 60, 255) : KyColor(230, 210, 160, 255),
                                                       p, 4, KyMatrix::kIdentity);
            }
        // The parameters arrive const, so a copy carries the zone mask to the draw manager in its
        // second field.
        KyGfxDrawParams view = params;
        view.second = int32_t(zoneMask);
        Ky3dDrawManager::instance()->draw(view);
    }
    KyHeatHazeEntity* column = nullptr;
    // With the fixture's 0.5 and 100 m planes, 0.999 lies about 91 m from the eye, well behind the
    // column, whose own depth at 10 m is about 0.91.
    float depth = 0.999f;
    bool amountOnly = false;
};

// Holds the services that compose a frame, created by SetUp in dependency order and reset by
// TearDown in exactly the reverse order. The column starts out unknown to the haze manager; a test
// calls postLoad on it when it wants the shimmer.
class KyHeatHazeGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("heat haze", kHazeWidth, kHazeHeight);
        // A skip raised inside openDevice returns from that call alone, so SetUp has to stop here
        // itself or it would go on without a device.
        if (IsSkipped()) return;
        ASSERT_FALSE(content.path().empty());
        file.create();
        file->init(content.path(), "");
        KyJsonContainer settings;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(settings, kHazeSettings));
        config.create();
        ASSERT_TRUE(config->initFromData(settings, ""));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        // This is a global pointer to a fixture member, so TearDown must clear it before the
        // fixture is destroyed.
        KyGfxSort::materialHooks() = &hooks;
        factory.create();
        ASSERT_TRUE(factory->init(&kyComposerTestRegisterWaterTypes, "Full"));
        util.create();
        ASSERT_TRUE(util->init());
        engine.create();
        ASSERT_TRUE(engine->init());
        viewports.create();
        drawManager.create();
        composer.create();
        ASSERT_TRUE(composer->init());
        haze.create();
        ASSERT_TRUE(haze->init());
        // The composer is given the address of a member, which TearDown withdraws before resetting
        // the composer.
        engine->addWorldDrawer(&world);

        // A 1.5 m wide, 4 m tall column standing left of the middle, 10 m
        // in front of the camera.
        column = std::make_unique<KyHeatHazeEntity>();
        column->getTransform()->setLocalPositionScale(KyVector3(-2.5f, 0.0f, 0.0f), KyVector3(0.75f, 0.75f, 4.0f),
                                                      true);
        column->setModelAsset("HeatHazeColumn");
        ASSERT_NE(column->getModel(), nullptr);
        world.column = column.get();

        viewports->setViewportCount(1);
        // The fixture's camera is a copy: it is changed here and then stored back into the
        // viewport. pixelOf projects through this copy, so a test that moves one must move the
        // other.
        camera = viewports->getViewport(0).camera;
        camera.setProjection(0.9f, float(kHazeWidth) / float(kHazeHeight), 0.5f, 100.0f);
        // The eye is level with z = 2, the middle of the 4 m column, and looks along +y.
        camera.setViewMatrix(KyVector3(0, -10, 2), KyVector3(0, 0, 2), KyVector3(0, 0, 1));
        camera.getGfxSettings().clearColor = KyColor(0, 0, 0, 255);
        viewports->setCamera(0, camera);
    }
    void TearDown() override {
        // TearDown also runs after a skip or a failed SetUp, when these may not exist yet, hence
        // the null checks. Pending draw work is finished before the objects it may use go away.
        if (sort) sort->flush();
        if (column) column->preRelease();
        column.reset();
        if (engine) engine->removeWorldDrawer(&world);
        KyGfxSort::materialHooks() = nullptr;
        haze.reset();
        composer.reset();
        drawManager.reset();
        viewports.reset();
        engine.reset();
        util.reset();
        factory.reset();
        sort.reset();
        config.reset();
        file.reset();
        closeDevice();
    }
    // Composes and draws one complete frame, then returns its RGBA bytes. Reading back comes after
    // the flush, so that the pixels include the frame's queued commands.
    std::vector<uint8_t> frame() {
        composer->drawFrame();
        sort->submitFrame();
        sort->flush();
        std::vector<uint8_t> pixels(size_t(kHazeWidth) * kHazeHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels;
    }
    // Row 0 is the top and a pixel takes four bytes: (2, 1) starts at byte (160 + 2) × 4 = 648.
    // The pointer is into the caller's vector and must not outlive it.
    static const uint8_t* at(const std::vector<uint8_t>& f, int x, int y) {
        return &f[(size_t(y) * kHazeWidth + x) * 4];
    }
    // The pixel of a world point.
    void pixelOf(const KyVector3& p, int& x, int& y) const {
        const KyVector3 s = camera.worldToScreen(p);
        // The screen position is a fraction of the frame; clamping turns 1.0, which would give
        // 160, into the last column, 159. A point off the frame lands on its edge without any
        // error.
        x = std::clamp(int(s.x * kHazeWidth), 0, kHazeWidth - 1);
        y = std::clamp(int(s.y * kHazeHeight), 0, kHazeHeight - 1);
    }
    // Allows a difference of 2 per colour channel and ignores alpha: 30 and 32 match, 30 and 33 do
    // not. The two checkerboard colours are at least 100 apart in each channel, so a real shift
    // stands out.
    static bool same(const uint8_t* a, const uint8_t* b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > 2) return false;
        return true;
    }

    KyTestContentRoot content{"kyheathaze", {{"KyShaderAsset", "Shaders.json", "Data/Shaders"},
                                             {"KyMaterialAsset", "Materials.json", "Data/DBs"},
                                             {"KyStaticModelAsset", "StaticModels.json", "Data/Models"},
                                             {"KyTextureAsset", "Textures.json", "Data/Textures"}}};
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxUtil> util;
    KyScopedComponent<KyGfxComposer> engine;
    KyScopedComponent<KyViewportManager> viewports;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyScopedComponent<KyGameGfxComposer> composer;
    KyScopedComponent<KyHeatHazeManager> haze;
    KyComposerTestMaterialHooks hooks;
    KyHazeWorld world;
    std::unique_ptr<KyHeatHazeEntity> column;
    KyCamera camera;
};

TEST_F(KyHeatHazeGlTest, TheMaterialWritesFullAmountAtTheFootFadingOutUpTheColumn) {
    if (IsSkipped()) return;
    world.amountOnly = true;
    const std::vector<uint8_t> f = frame();
    int x, foot, top, middle, y;
    // The three heights are a tenth, 65 % and 97.5 % of the way up the 4 m column.
    pixelOf(KyVector3(-2.5f, 0.0f, 0.4f), x, foot);
    pixelOf(KyVector3(-2.5f, 0.0f, 2.6f), x, middle);
    pixelOf(KyVector3(-2.5f, 0.0f, 3.9f), x, top);
    EXPECT_GE(int(at(f, x, foot)[0]), 250) << "low in the column the amount is full";
    EXPECT_LT(int(at(f, x, middle)[0]), 220);
    EXPECT_GT(int(at(f, x, middle)[0]), 60);
    EXPECT_LE(int(at(f, x, top)[0]), 12) << "at the top it has faded out";
    pixelOf(KyVector3(2.5f, 0.0f, 0.4f), x, y);
    EXPECT_EQ(int(at(f, x, y)[0]), 0) << "outside the column the map stays black";
}

TEST_F(KyHeatHazeGlTest, TheShimmerMovesPixelsOnlyWhereTheColumnDrew) {
    if (IsSkipped()) return;
    // This frame must come before postLoad, as it is the reference without haze.
    const std::vector<uint8_t> plain = frame();  // the column hidden: no haze commands
    column->postLoad();
    const std::vector<uint8_t> hazy = frame();

    // The column's screen box; beyond it the blurred amount map reaches
    // about three quarter-size texels, and the shimmer moves a pixel by
    // up to 8 more.
    int left, right, top, bottom, unused;
    pixelOf(KyVector3(-3.25f, 0.0f, 0.0f), left, bottom);
    pixelOf(KyVector3(-1.75f, 0.0f, 4.0f), right, top);
    pixelOf(KyVector3(-1.75f, 0.0f, 0.0f), right, unused);
    // Three quarter-size texels are 12 pixels, and 8 for the shimmer make 20, which leaves 4 to
    // spare.
    const int margin = 24;
    int changedInside = 0, inside = 0, changedOutside = 0;
    for (int y = 0; y < kHazeHeight; ++y)
        for (int x = 0; x < kHazeWidth; ++x) {
            const bool changed = !same(at(plain, x, y), at(hazy, x, y));
            // Rows grow downwards, so this keeps the column's lower half, where the amount is
            // strongest. Pixels between the box and the margin count towards neither total.
            if (x >= left && x <= right && y >= top + (bottom - top) / 2 && y <= bottom) {
                ++inside;
                changedInside += changed;
            } else if (x < left - margin || x > right + margin || y < top - margin || y > bottom + margin) {
                changedOutside += changed;
            }
        }
    ASSERT_GT(inside, 50);
    // In whole numbers this asks for more than a fifth: of 100 pixels at least 21 must change.
    EXPECT_GT(changedInside * 5, inside) << changedInside << " of " << inside << " pixels moved in the column's foot";
    EXPECT_EQ(changedOutside, 0) << "the scene away from the column is untouched";
}

TEST_F(KyHeatHazeGlTest, AColumnBehindTheSceneMovesNothing) {
    if (IsSkipped()) return;
    // Depth 0.5 in clip space is about 2 m from the eye: the column at 10 m
    // fails the depth test against the scene the begin command kept.
    world.depth = 0.5f;
    const std::vector<uint8_t> plain = frame();
    column->postLoad();
    const std::vector<uint8_t> hidden = frame();
    int changed = 0;
    // With the column fully hidden no margin is needed, and the whole frame is compared.
    for (int y = 0; y < kHazeHeight; ++y)
        for (int x = 0; x < kHazeWidth; ++x) changed += !same(at(plain, x, y), at(hidden, x, y));
    EXPECT_EQ(changed, 0);
}
}  // namespace
