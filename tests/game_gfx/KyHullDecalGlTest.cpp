// The sample boat painted as the race paints it (the boat's model set
// asking the game graphics utility for its decal texture), drawn on the
// OpenGL device and read back from astern: the transom wears the racing
// number on its left and the decal on its right, through both the static
// and the animated model, with the bare paint beside them; a boat whose
// decal texture cannot be built shows the bare paint there, even drawn
// after one that left its texture bound. KY_HULL_DECAL_PNG=FILE writes the
// first frame.
#include "KyGameGfxUtilTestContent.h"

#include "KyBoatModelSet.h"
#include "KyCamera.h"
#include "KyGfxDrawParams.h"
#include "KyGlTestVideo.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr int kHullDecalWidth = 320;
constexpr int kHullDecalHeight = 160;

KyTexture* hullDecalTestComposite(const std::string& decalName, int32_t racingNumber, const KyColor& color1,
                                  const KyColor& color2, const KyColor& color3) {
    KyGameGfxUtil* util = KyGameGfxUtil::instance();
    return util ? util->createBoatDecalTexture(decalName, racingNumber, color1, color2, color3) : nullptr;
}

class KyHullDecalGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("hull decal", kHullDecalWidth, kHullDecalHeight);
        if (IsSkipped()) return;
        root = std::make_unique<KyGameGfxTestRoot>("", false, true);
        services = std::make_unique<KyGameGfxTestServices>(root->path, &kyGameGfxTestRegisterModelTypes);
        ASSERT_TRUE(services->ok);
        ASSERT_TRUE(services->initOk);
        KyBoatModelSet::hooks().createDecalTexture = &hullDecalTestComposite;
        // From astern, level with the middle of the transoms 4 m ahead.
        camera.setProjection(0.8f, float(kHullDecalWidth) / kHullDecalHeight, 0.1f, 100.0f);
        camera.setViewMatrix(KyVector3(0, -6, 0.1f), KyVector3(0, 0, 0.1f), KyVector3(0, 0, 1));
    }
    void TearDown() override {
        KyBoatModelSet::hooks().createDecalTexture = nullptr;
        boats.clear();
        services.reset();
        root.reset();
        closeDevice();
    }
    // A boat at x painted in red, green and blue (the number keeps its
    // weights as colours) with the decal `decal` and number 5.
    KyBoatModelSet& addBoat(float x, const char* decal) {
        boats.push_back({std::make_unique<KyBoatModelSet>(), KyMatrix::kIdentity, true});
        Boat& b = boats.back();
        b.models->loadModels("SampleBoatRig", "SampleBoat", "");
        b.models->tickPose(0.0f, 0.5f);
        b.models->paint(kPaint, KyColor(0, 255, 0, 255), KyColor(0, 0, 255, 255), decal, 5);
        b.world.setTranslation(KyVector3(x, 0, 0));
        return *b.models;
    }
    // Draws the boats at eye distance `d`: the static models beyond 3 m,
    // the animated ones nearer.
    void drawFrame(float d) {
        beginClearedScene(KyColor{0, 0, 0, 255});
        KyGfxSort* sort = services->sort.get();
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        for (Boat& b : boats)
            if (b.shown) b.models->draw(b.world, KyGfxDrawParams(camera), d, 3.0f, 1000.0f);
        sort->submitFrame();
        sort->flush();
        frame.assign(size_t(kHullDecalWidth) * kHullDecalHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // The colour where the world point lands (row 0 at the top).
    KyColor at(const KyVector3& p) const {
        int px = 0, py = 0;
        if (!kyGlTestPixelOf(camera.getViewProjection(), p, kHullDecalWidth, kHullDecalHeight, px, py)) {
            ADD_FAILURE() << "off the frame: " << p.x << ", " << p.y << ", " << p.z;
            return KyColor(0, 0, 0, 255);
        }
        const uint8_t* c = &frame[(size_t(py) * kHullDecalWidth + px) * 4];
        return KyColor(c[0], c[1], c[2], 255);
    }
    // The transom's point at (u, v) of the decal texture for a boat at x:
    // the texture spans x − 0.8 … x + 0.8 and z 0.5 … −0.3 on it.
    static KyVector3 transom(float x, float u, float v) { return KyVector3(x - 0.8f + 1.6f * u, -2.0f, 0.5f - 0.8f * v); }

    struct Boat {
        std::unique_ptr<KyBoatModelSet> models;
        KyMatrix world;
        bool shown;
    };
    static constexpr KyColor kPaint{255, 0, 0, 255};
    std::unique_ptr<KyGameGfxTestRoot> root;
    std::unique_ptr<KyGameGfxTestServices> services;
    std::vector<Boat> boats;
    KyCamera camera;
    std::vector<uint8_t> frame;
};

// A colour as the paint shader lights a transom, which faces away from the
// key light: half its albedo.
KyColor hullDecalLit(float r, float g, float b) { return KyColor(uint8_t(r * 0.5f), uint8_t(g * 0.5f), uint8_t(b * 0.5f), 255); }

// The albedo where a texel of colour c and alpha a lies over the paint.
KyColor hullDecalOverPaint(const KyColor& c, float a, const KyColor& paint) {
    auto mix = [a](float p, float t) { return p + (t - p) * a; };
    return hullDecalLit(mix(paint.r, c.r), mix(paint.g, c.g), mix(paint.b, c.b));
}

void expectHullColour(const KyColor& actual, const KyColor& want, const char* where) {
    EXPECT_NEAR(actual.r, want.r, 6) << where;
    EXPECT_NEAR(actual.g, want.g, 6) << where;
    EXPECT_NEAR(actual.b, want.b, 6) << where;
}
}  // namespace

TEST_F(KyHullDecalGlTest, TheTransomWearsTheNumberLeftAndTheDecalRightOnBothModels) {
    if (IsSkipped()) return;
    addBoat(0.0f, "Small");  // Decals/Small and number 05, both 32 x 32: a 64 x 32 texture
    ASSERT_NE(boats[0].models->getPatch().getTexture("DecalTexture"), nullptr);
    // Texel (15.5, 15.5) of each half, where the pictures' gradients meet
    // four texels' mean.
    const KyColor number = kyGameGfxNumberPixel(15, 15), numberNext = kyGameGfxNumberPixel(16, 16);
    const KyColor numberMean((number.r + numberNext.r) / 2, (number.g + numberNext.g) / 2,
                             (number.b + numberNext.b) / 2, number.a);
    const KyColor decal = kyGameGfxDecalPixel(15, 15), decalNext = kyGameGfxDecalPixel(16, 16);
    const KyColor decalMean((decal.r + decalNext.r) / 2, (decal.g + decalNext.g) / 2, (decal.b + decalNext.b) / 2,
                            255);
    const struct {
        const char* model;
        float d;
    } cases[] = {{"animated", 2.0f}, {"static", 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        drawFrame(c.d);
        if (HasFatalFailure()) return;
        if (const char* path = std::getenv("KY_HULL_DECAL_PNG"); path && c.d > 3.0f)
            EXPECT_TRUE(kyWriteTestPng(path, frame.data(), kHullDecalWidth, kHullDecalHeight));
        expectHullColour(at(transom(0, 0.25f, 0.5f)), hullDecalOverPaint(numberMean, number.a / 255.0f, kPaint),
                         "the number, its plate's weights in the three colours");
        expectHullColour(at(transom(0, 0.75f, 0.5f)), hullDecalOverPaint(decalMean, 1.0f, kPaint), "the decal");
        // Just beyond the texture, still on the transom (which narrows
        // towards its chines).
        for (const float u : {-0.03f, 1.03f})
            expectHullColour(at(transom(0, u, 0.5f)), hullDecalLit(kPaint.r, kPaint.g, kPaint.b),
                             "the paint beside the texture (its clear frame)");
    }
}

TEST_F(KyHullDecalGlTest, ABoatWithoutADecalTextureShowsItsPaintAfterOneThatHadOne) {
    if (IsSkipped()) return;
    addBoat(0.0f, "Small");
    drawFrame(4.0f);
    if (HasFatalFailure()) return;
    const KyColor paint = hullDecalLit(kPaint.r, kPaint.g, kPaint.b);
    const KyColor numbered = at(transom(0, 0.25f, 0.5f));
    EXPECT_GT(numbered.g, paint.g + 40) << "the first boat wears its number";

    // Decals/Odd is 24 x 16: no texture for it, and its patch says so. The
    // first boat stays (and with it its texture, still bound) but is not
    // drawn.
    boats[0].shown = false;
    addBoat(0.0f, "Odd");
    EXPECT_EQ(boats[1].models->getPatch().getTexture("DecalTexture"), nullptr);
    drawFrame(4.0f);
    if (HasFatalFailure()) return;
    for (const float u : {0.25f, 0.75f})
        expectHullColour(at(transom(0, u, 0.5f)), paint, "the bare paint where the texture would lie");
}
