// The challenge's download toast screen of data/ shown by the toast manager
// on the OpenGL device, read back: at first its panel is still above the
// top edge; once it has slid in, the panel, the toast's text through
// "[[TOAST_TEXT]]" and its image through "UIMacro/ToastImage" stand where the
// layout puts them, and after its time the panel has gone again. With
// KY_TOAST_PNG=<path> the settled frame is also written as a PNG.
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyGfxImageMacros.h"
#include "KyGlTestVideo.h"
#include "KyTestPng.h"
#include "KyToast.h"
#include "KyToastManager.h"
#include "KyUIScreenTestContent.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {
constexpr int kToastGlWidth = 810;
constexpr int kToastGlHeight = 540;
constexpr float kToastGlStep = 1.0f / 30.0f;

class ToastGlDownload final : public KyToast {
public:
    ToastGlDownload() : KyToast("Downloading the runs", "UI/Logo") { duration = 1.0f; }
    const char* getType() const override { return "Download"; }
};
}  // namespace

class ToastGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("toast", kToastGlWidth, kToastGlHeight);
        if (IsSkipped()) return;
        ASSERT_TRUE(content.open());
        frames.tm->setMaxStep(1.0f);
        frames.tm->setFixedStep(kToastGlStep);
        macros.create()->init();
        images.create()->init();
        toasts.create()->init();
        toasts->registerToastType("Download", "Screens/Challenge_DownloadToast");
        ASSERT_NE(toasts->getTypes().at("Download").screen, nullptr);
    }
    void TearDown() override {
        if (toasts.get()) {
            toasts->preRelease();
            content.sort->flush();
        }
        toasts.reset();
        images.reset();
        macros.reset();
        content.close();
        closeDevice();
    }
    void tick(int n) {
        for (int i = 0; i < n; ++i) frames.tm->tick();
    }
    void drawFrame() {
        beginClearedScene(KyColor{0, 0, 0, 255});
        frames.dm->draw();
        content.sort->submitFrame();
        content.sort->flush();
        frame.assign(size_t(kToastGlWidth) * kToastGlHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Pixels in an authoring-pixel rectangle that pass `test` (the display
    // has the authoring aspect: no crop).
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        const float s = float(kToastGlWidth) / 1620.0f;
        int n = 0;
        for (int y = std::max(int(y0 * s), 0); y < std::min(int(y1 * s), kToastGlHeight); ++y)
            for (int x = std::max(int(x0 * s), 0); x < std::min(int(x1 * s), kToastGlWidth); ++x)
                n += test(&frame[(size_t(y) * kToastGlWidth + x) * 4]);
        return n;
    }
    static bool panel(const uint8_t* p) { return p[2] > 40 && p[2] < 120 && p[0] < 50 && p[2] > p[0] + 20; }
    static bool light(const uint8_t* p) { return p[0] > 120 && p[1] > 120 && p[2] > 120; }
    static bool orange(const uint8_t* p) { return p[0] > 200 && p[1] > 90 && p[1] < 190 && p[2] < 90; }

    KyFrameManagers frames;
    KyUIScreenTestContent content;
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyGfxImageMacros> images;
    KyScopedComponent<KyToastManager> toasts;
    std::vector<uint8_t> frame;
};

TEST_F(ToastGlTest, TheDownloadToastSlidesInWithItsTextAndImageAndOutAgain) {
    if (IsSkipped()) return;
    ASSERT_TRUE(toasts->showToast(new ToastGlDownload()));
    tick(3);  // on, its transition begun and one step of it
    drawFrame();
    EXPECT_LT(count(480, 30, 1140, 180, panel), 2000) << "the panel is still mostly above the top edge";

    tick(20);
    ASSERT_NE(toasts->getActiveToast(), nullptr);
    EXPECT_EQ(toasts->getActiveToast()->state, KyToast::kShowing);
    drawFrame();
    if (const char* png = std::getenv("KY_TOAST_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, frame.data(), kToastGlWidth, kToastGlHeight)) << png;
    EXPECT_GT(count(480, 30, 1140, 180, panel), 8000);
    EXPECT_GT(count(725, 45, 1120, 165, light), 150) << "the toast's text";
    EXPECT_GT(count(505, 55, 705, 155, orange), 100) << "the toast's image, the logo's hull";
    auto lit = [](const uint8_t* p) { return p[0] > 8 || p[1] > 8 || p[2] > 8; };
    EXPECT_EQ(count(0, 260, 1620, 1080, lit), 0) << "nothing below the panel";

    tick(60);
    EXPECT_EQ(toasts->getActiveToast(), nullptr) << "gone after its second and its way out";
    drawFrame();
    EXPECT_EQ(count(0, 0, 1620, 1080, lit), 0);
}
