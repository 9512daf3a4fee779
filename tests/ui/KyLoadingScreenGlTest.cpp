// The loading screen of data/ on the OpenGL device, read back: the project
// is built through the entity factory, its transitions started as the level
// loader starts them and the screen ticked and drawn as the action mode
// does. After the first tick the title is still far above its place; once
// the elements have come in, the logo's hull and water, the title's glyphs,
// the line, the tip's panel, border and text stand where the layout puts
// them on a 16:9 display (UI space pillarboxed in the middle). The title's
// sparks (the "UI/Sparks" effect of "Generic", before the screen camera)
// light additive pixels around the title's middle on a 16:9 and on a 4:3
// display (UI space letterboxed), and nowhere else. KY_LOADING_PNG=<path>
// also writes the settled 16:9 frame as a PNG.
#include "KyFastContainerData.h"
#include "KyGlTestVideo.h"
#include "KyJsonReader.h"
#include "KyPfx.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyRand.h"
#include "KyTestPng.h"
#include "KyTickManager.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"
#include "KyViewportManager.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {
constexpr KyColor kLoadingClear{0, 0, 0, 255};
constexpr float kLoadingStep = 1.0f / 30.0f;
}  // namespace

class LoadingScreenGlTest : public KyGlTestFixture {
protected:
    // The device, content and screen for a width x height display, with the
    // particle component, the screen camera and the tick manager under them
    // as the race's loading has them.
    void open(int width, int height) {
        m_width = width;
        m_height = height;
        openDevice("loading screen", width, height);
        if (IsSkipped()) return;
        ASSERT_TRUE(content.open());
        // The game's crop: pillarboxed on a display wider than the
        // authoring size, letterboxed on a narrower one.
        const float s = (1620.0f / 1080.0f) / (float(width) / float(height));
        KyMatrix crop;
        if (s <= 1.0f) {
            m_cropX = s;
            crop.m[0][0] = s;
            crop.m[3][0] = (1.0f - s) * 0.5f;
        } else {
            m_cropY = 1.0f / s;
            crop.m[1][1] = m_cropY;
            crop.m[3][1] = (1.0f - m_cropY) * 0.5f;
        }
        content.ui->setTransform(crop);
        ticks.create();
        ASSERT_TRUE(ticks->init());
        ticks->setFixedStep(kLoadingStep);
        viewports.create();
        ASSERT_TRUE(viewports->init());
        viewports->setScreenCameraProjection(1.0471976f, float(width) / float(height), 0.5f, 2000.0f);
        pfx = KyPfx::create();
        ASSERT_TRUE(pfx->init());
        {
            KyJsonContainer doc;
            KyJsonReader reader;
            ASSERT_TRUE(reader.loadFromFile(doc, (std::string(KY_SOURCE_DIR) + "/data/Data/Pfx/Generic.json").c_str()));
            ASSERT_TRUE(pfx->addEffectGroup("Generic", KyFastContainerData(doc).getRoot()));
        }
        KyRand::global().reseed(1234);
        KyProjectAsset* asset = content.factory->createAsset<KyProjectAsset>("Screens/Loading");
        ASSERT_NE(asset, nullptr);
        project = new KyProject();
        const bool loaded = project->load(asset);
        content.factory->releaseAsset(asset);
        ASSERT_TRUE(loaded);
        project->initialize();
        ASSERT_TRUE(project->getRootEntity() && project->getRootEntity()->isA<KyUIScreenEntity>());
        screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
        KyUITransitions::transitionIn(screen);
    }
    void TearDown() override {
        if (project) {
            project->release();
            content.sort->flush();
            project->removeRef();
        }
        if (pfx) {
            content.sort->flush();
            pfx->release();
            pfx->resetInstance();
            delete pfx;
        }
        viewports.reset();
        ticks.reset();
        content.close();
        closeDevice();
    }
    // One frame of the loading: the screen's tick, then the tick manager's
    // phases (the effect ticks in "Build").
    void tick() {
        screen->tick(kLoadingStep, 0);
        ticks->tick();
    }
    // The screen camera goes ahead of the UI layers, as the game's composer
    // queues it.
    void drawFrame(std::vector<uint8_t>& out) {
        beginClearedScene(kLoadingClear);
        content.sort->setFullScreenLayer(KyGfxSortFullScreenLayer::HUD);
        content.sort->setViewport(0);
        content.sort->submitCamera(viewports->getScreenCamera(), 2);
        screen->draw();
        content.sort->submitFrame();
        content.sort->flush();
        out.assign(size_t(m_width) * m_height * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(out.data(), out.size()));
    }
    void drawFrame() { drawFrame(frame); }
    // The display pixel of a point of UI space (authoring pixels).
    int px(float x) const { return int(((1.0f - m_cropX) * 0.5f + m_cropX * x / 1620.0f) * m_width); }
    int py(float y) const { return int(((1.0f - m_cropY) * 0.5f + m_cropY * y / 1080.0f) * m_height); }
    // Pixels in an authoring-pixel rectangle of UI space that pass `test`.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        int n = 0;
        for (int y = std::max(py(y0), 0); y < std::min(py(y1), m_height); ++y)
            for (int x = std::max(px(x0), 0); x < std::min(px(x1), m_width); ++x)
                n += test(&frame[(size_t(y) * m_width + x) * 4]);
        return n;
    }
    static bool yellow(const uint8_t* p) { return p[0] > 180 && p[1] > 140 && p[2] < 170 && p[0] > p[2] + 60; }
    static bool orange(const uint8_t* p) { return p[0] > 200 && p[1] > 90 && p[1] < 190 && p[2] < 90; }
    static bool blue(const uint8_t* p) { return p[2] > 150 && p[2] > p[0] + 80; }
    static bool white(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
    static bool panel(const uint8_t* p) { return p[2] > 40 && p[2] < 120 && p[0] < 50 && p[2] > p[0] + 20; }

    KyUIScreenTestContent content;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyViewportManager> viewports;
    KyPfx* pfx = nullptr;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    int m_width = 0;
    int m_height = 0;
    float m_cropX = 1.0f;
    float m_cropY = 1.0f;
    std::vector<uint8_t> frame;
};

TEST_F(LoadingScreenGlTest, TheTitleTipAndLogoComeInToWhereTheLayoutPutsThem) {
    open(960, 540);
    if (IsSkipped() || HasFatalFailure()) return;
    // The layout is read without the sparks, which glow yellow too.
    pfx->drawEnabled = false;
    tick();
    drawFrame();
    EXPECT_LT(count(160, 380, 1460, 480, yellow), 20) << "after one tick the title is still near 200 px above";
    EXPECT_LT(count(260, 640, 1360, 840, panel), 100) << "and the tip still below the screen";
    for (int i = 1; i < 90; ++i) tick();
    drawFrame();
    // The logo: the orange hull in its middle, the blue water at its foot.
    EXPECT_GT(count(700, 220, 900, 250, orange), 200);
    EXPECT_GT(count(640, 305, 980, 325, blue), 200);
    // The title's glyphs in its band; nothing of it left above.
    EXPECT_GT(count(160, 380, 1460, 480, yellow), 400);
    EXPECT_LT(count(160, 250, 1460, 370, yellow), 20);
    // The line across the middle.
    EXPECT_GT(count(330, 512, 1290, 528, yellow), 200);
    // The tip: its panel, the white text on it and the yellow border at its top edge.
    EXPECT_GT(count(280, 660, 1340, 820, panel), 20000);
    EXPECT_GT(count(320, 670, 1300, 820, white), 300);
    EXPECT_GT(count(300, 630, 1320, 652, yellow), 300);
    // The pillarbox margins stay clear.
    auto lit = [](const uint8_t* p) { return p[0] > 8 || p[1] > 8 || p[2] > 8; };
    EXPECT_EQ(count(-180, 0, -10, 1080, lit), 0);

    pfx->drawEnabled = true;
    std::vector<uint8_t> withSparks;
    drawFrame(withSparks);
    if (const char* png = std::getenv("KY_LOADING_PNG")) {
        EXPECT_TRUE(kyWriteTestPng(png, withSparks.data(), m_width, m_height)) << png;
    }
}

// The sparks against the same frame without them: they only add light, in
// a band around the title's middle (810, 430) wherever the display puts UI
// space.
class LoadingSparksGlTest : public LoadingScreenGlTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LoadingSparksGlTest, TheTitleSparklesAroundItsMiddle) {
    open(GetParam().first, GetParam().second);
    if (IsSkipped() || HasFatalFailure()) return;
    for (int i = 0; i < 60; ++i) tick();
    pfx->drawEnabled = false;
    std::vector<uint8_t> plain;
    drawFrame(plain);
    pfx->drawEnabled = true;
    drawFrame();
    if (HasFatalFailure()) return;
    int darker = 0, lit = 0, far = 0;
    double sumX = 0.0, sumY = 0.0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const uint8_t* a = &plain[(size_t(y) * m_width + x) * 4];
            const uint8_t* b = &frame[(size_t(y) * m_width + x) * 4];
            int added = 0;
            for (int c = 0; c < 3; ++c) {
                darker += b[c] < a[c];
                added += b[c] - a[c];
            }
            if (added < 60) continue;
            ++lit;
            // Back to authoring pixels of UI space.
            const float ux = ((float(x) + 0.5f) / m_width - (1.0f - m_cropX) * 0.5f) / m_cropX * 1620.0f;
            const float uy = ((float(y) + 0.5f) / m_height - (1.0f - m_cropY) * 0.5f) / m_cropY * 1080.0f;
            sumX += ux;
            sumY += uy;
            far += uy > 700.0f || ux < 0.0f || ux > 1620.0f;
        }
    EXPECT_EQ(darker, 0) << "additive: nothing gets darker";
    ASSERT_GT(lit, m_width * m_height / 400) << "the sparks are there";
    EXPECT_NEAR(sumX / lit, 810.0, 80.0) << "centred on the title";
    EXPECT_NEAR(sumY / lit, 430.0, 100.0);
    EXPECT_LT(far, lit / 30) << "and nothing down by the tip or out in the margins";
}

INSTANTIATE_TEST_SUITE_P(Displays, LoadingSparksGlTest,
                         ::testing::Values(std::make_pair(960, 540), std::make_pair(720, 540)),
                         [](const auto& info) { return info.param.first == 960 ? "Wide16x9" : "Narrow4x3"; });
