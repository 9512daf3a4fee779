// The loading screen of data/ on the OpenGL device, read back: the project
// is built through the entity factory, its transitions started as the level
// loader starts them and the screen ticked and drawn as the action mode
// does. After the first tick the title is still far above its place; once
// the elements have come in, the logo's hull and water, the title's glyphs,
// the line, the tip's panel, border and text stand where the layout puts
// them on a 16:9 display (UI space pillarboxed in the middle). KY_LOADING_PNG=<path>
// also writes the settled frame as a PNG.
#include "KyGlTestVideo.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyTestPng.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {
constexpr int kLoadingWidth = 960;
constexpr int kLoadingHeight = 540;
constexpr KyColor kLoadingClear{0, 0, 0, 255};
}  // namespace

class LoadingScreenGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("loading screen", kLoadingWidth, kLoadingHeight);
        if (IsSkipped()) return;
        ASSERT_TRUE(content.open());
        // The game's crop for a display wider than the authoring size.
        const float s = (1620.0f / 1080.0f) / (float(kLoadingWidth) / float(kLoadingHeight));
        KyMatrix crop;
        crop.m[0][0] = s;
        crop.m[3][0] = (1.0f - s) * 0.5f;
        content.ui->setTransform(crop);
        m_cropScale = s;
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
        content.close();
        closeDevice();
    }
    void drawFrame() {
        beginClearedScene(kLoadingClear);
        screen->draw();
        content.sort->submitFrame();
        content.sort->flush();
        frame.assign(size_t(kLoadingWidth) * kLoadingHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Pixels in an authoring-pixel rectangle of UI space that pass `test`.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        auto px = [&](float x) { return int(((1.0f - m_cropScale) * 0.5f + m_cropScale * x / 1620.0f) * kLoadingWidth); };
        auto py = [&](float y) { return int(y / 1080.0f * kLoadingHeight); };
        int n = 0;
        for (int y = std::max(py(y0), 0); y < std::min(py(y1), kLoadingHeight); ++y)
            for (int x = std::max(px(x0), 0); x < std::min(px(x1), kLoadingWidth); ++x)
                n += test(&frame[(size_t(y) * kLoadingWidth + x) * 4]);
        return n;
    }
    static bool yellow(const uint8_t* p) { return p[0] > 180 && p[1] > 140 && p[2] < 170 && p[0] > p[2] + 60; }
    static bool orange(const uint8_t* p) { return p[0] > 200 && p[1] > 90 && p[1] < 190 && p[2] < 90; }
    static bool blue(const uint8_t* p) { return p[2] > 150 && p[2] > p[0] + 80; }
    static bool white(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
    static bool panel(const uint8_t* p) { return p[2] > 40 && p[2] < 120 && p[0] < 50 && p[2] > p[0] + 20; }

    KyUIScreenTestContent content;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    float m_cropScale = 1.0f;
    std::vector<uint8_t> frame;
};

TEST_F(LoadingScreenGlTest, TheTitleTipAndLogoComeInToWhereTheLayoutPutsThem) {
    if (IsSkipped()) return;
    constexpr float kStep = 1.0f / 30.0f;
    screen->tick(kStep, 0);
    drawFrame();
    EXPECT_LT(count(160, 380, 1460, 480, yellow), 20) << "after one tick the title is still near 200 px above";
    EXPECT_LT(count(260, 640, 1360, 840, panel), 100) << "and the tip still below the screen";
    for (int i = 1; i < 90; ++i) screen->tick(kStep, 0);
    drawFrame();
    if (const char* png = std::getenv("KY_LOADING_PNG")) {
        EXPECT_TRUE(kyWriteTestPng(png, frame.data(), kLoadingWidth, kLoadingHeight)) << png;
    }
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
}
