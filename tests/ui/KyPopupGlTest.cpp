// Pop-ups and pages on the OpenGL device, read back on a display of the
// authoring shape (1620 x 1080 scaled to 810 x 540): the shipped "SimpleA"
// message box fades in over a white scene, which its background dims to
// alpha 90 while the box's panel and heading stand on top; and a picture of
// a page scrolled half out of its rectangle shows only its lower part, cut
// at the rectangle's top. KY_POPUP_PNG=<path> also writes the box's frame.
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyGlTestVideo.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPopupManager.h"
#include "KyScriptComponent.h"
#include "KyTestPng.h"
#include "KyUIPageLayoutEntity.h"
#include "KyUIScreenTestContent.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {
constexpr int kPopupGlWidth = 810;
constexpr int kPopupGlHeight = 540;
}  // namespace

class PopupGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        managers.tm->setFixedStep(0.05f);
        openDevice("pop-ups", kPopupGlWidth, kPopupGlHeight);
        if (IsSkipped()) return;
        content.extraDBs["PopupDB"] = "";
        content.extraDBs["PageLayoutDB"] = R"({"Picture": {"Elements": [{"Type": "Image", "Texture": "UI/Panel"}]}})";
        ASSERT_TRUE(content.open());
        macros.create();
        ASSERT_TRUE(macros->init());
        popups.create();
        ASSERT_TRUE(popups->init());
    }
    void TearDown() override {
        popups.reset();
        macros.reset();
        content.close();
        closeDevice();
    }
    void drawFrame(const KyColor& clear, const std::function<void()>& draw) {
        beginClearedScene(clear);
        draw();
        content.sort->submitFrame();
        content.sort->flush();
        frame.assign(size_t(kPopupGlWidth) * kPopupGlHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    const uint8_t* pixel(float x, float y) const {
        const int px = int(x / 2.0f), py = int(y / 2.0f);
        return &frame[(size_t(py) * kPopupGlWidth + px) * 4];
    }
    // Pixels in an authoring-pixel rectangle that pass `test`.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        int n = 0;
        for (int y = int(y0 / 2); y < int(y1 / 2); ++y)
            for (int x = int(x0 / 2); x < int(x1 / 2); ++x) n += test(&frame[(size_t(y) * kPopupGlWidth + x) * 4]);
        return n;
    }
    static bool panel(const uint8_t* p) { return p[2] > 40 && p[2] < 120 && p[0] < 50 && p[2] > p[0] + 20; }
    static bool yellow(const uint8_t* p) { return p[0] > 180 && p[1] > 140 && p[2] < 170 && p[0] > p[2] + 60; }

    KyFrameManagers managers;
    KyUIScreenTestContent content;
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyPopupManager> popups;
    std::vector<uint8_t> frame;
};

TEST_F(PopupGlTest, TheSignOutBoxFadesInOverADimmedSceneWithItsPanelAndHeadingOnTop) {
    if (IsSkipped()) return;
    KyPopupManager::KyPopupParams p;
    p.typeName = "SimpleA";
    p.macros = {{"MB_HEADING", "Signout_Heading"}, {"MB_BODY", "Signout_Body"}, {"MB_BUTTON_A", "Common_OK"}};
    ASSERT_NE(popups->showMessageBox(p, nullptr), 0);
    for (int i = 0; i < 3; ++i) managers.tm->tick();
    const KyColor white{255, 255, 255, 255};
    // Halfway through the fade (0.1 of 0.3 s): the background is a third dark.
    drawFrame(white, [&] { popups->draw(); });
    EXPECT_NEAR(pixel(40, 40)[0], 255.0f * (1.0f - 30.0f / 255.0f), 3.0f);
    for (int i = 0; i < 10; ++i) managers.tm->tick();
    ASSERT_STREQ(popups->getState(KyPopupManager::kMessageBoxChannel), "Active");
    drawFrame(white, [&] { popups->draw(); });
    if (const char* png = std::getenv("KY_POPUP_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, frame.data(), kPopupGlWidth, kPopupGlHeight)) << png;
    // Outside the box the scene shows through alpha 90: 255 x (1 - 90 / 255).
    for (const auto& [x, y] : {std::pair{40.0f, 40.0f}, {1580.0f, 1040.0f}, {200.0f, 900.0f}}) {
        const uint8_t* px = pixel(x, y);
        EXPECT_NEAR(px[0], 165.0f, 3.0f) << x << ", " << y;
        EXPECT_EQ(px[0], px[2]) << "black dims every channel alike";
    }
    // The panel covers the box; the heading's yellow glyphs stand in its band.
    EXPECT_GT(count(380, 440, 1240, 640, panel), 20000);
    EXPECT_GT(count(340, 250, 1280, 350, yellow), 300);
    // The button's yellow face at the foot of the box, its dark "OK" on top.
    EXPECT_GT(count(680, 730, 940, 800, yellow), 3000);
    EXPECT_GT(count(680, 730, 940, 800, [](const uint8_t* p) { return p[0] < 90 && p[2] < 120; }), 100);
}

TEST_F(PopupGlTest, APictureScrolledHalfOutOfItsPageIsCutAtTheRectanglesTop) {
    if (IsSkipped()) return;
    KyUIPageLayoutEntity page;
    auto set = [&](const char* name, const char* json) { page.findProperty(name)->setValue(parse(json), false); };
    set("X", "400");
    set("Y", "300");
    set("Width", "400");
    set("Height", "200");
    set("Page Layout", "\"Picture\"");
    set("Scroll Speed", "4640");  // one frame of 0.05 s: 232 px
    set("Scroll Lag", "0");
    page.onLoadFinished();
    page.postLoad();
    ASSERT_NEAR(page.getMaxScroll(), 264.0f, 1e-3f);
    page.getScript()->fire("StartScroll");
    managers.tm->tick();
    KyParams tick;
    tick.addFloat(0.0f);
    page.handleEvent(hashFnv32("OnUITick"), tick);
    ASSERT_NEAR(page.getDisplayedPosition(), 232.0f, 0.5f);
    // The 64 px picture's top now stands 32 px above the rectangle.
    drawFrame(KyColor(0, 0, 0, 255), [&] {
        content.util->pushMatrix(content.ui->getTransform());
        page.drawPage(1.0f);
        content.util->popMatrix();
    });
    EXPECT_GT(count(404, 302, 460, 328, panel), 250) << "the picture's lower half inside";
    EXPECT_EQ(count(400, 250, 470, 298, panel), 0) << "nothing above the rectangle";
    EXPECT_EQ(count(404, 336, 460, 400, panel), 0) << "and nothing below the picture's foot";
}
