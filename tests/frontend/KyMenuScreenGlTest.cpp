// The main menu of data/ on the OpenGL device, read back: once its carousel
// has come in, the band runs across the screen between the items, the
// centred entry's picture fills the middle box and the next one shows at
// the right, nothing above the strip; half-way in, only the band is there
// and it has not yet reached the screen's edges. The loading screen's bar, told 0.6 of the way,
// is gold over the left 0.6 of its track only. KY_MENU_PNG=<path> and
// KY_LOADING_BAR_PNG=<path> also write the frames.
#include "KyReadRest.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyParams.h"
#include "KyFrontendRegistration.h"
#include "KyGlTestVideo.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyTestPng.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"
#include "KyWidgetsRegistration.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace {
std::string menuScreenFile(const char* name) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Projects/Screens/" + name + ".kyprj");
    return kyReadRest(in);
}
}  // namespace

class MenuScreenGlTest : public KyGlTestFixture {
protected:
    static constexpr int kWidth = 720, kHeight = 480;  // the authoring shape, 1620 x 1080
    void SetUp() override {}
    void open(const char* screenName, int ticks = 10) {
        openDevice("menu screens", kWidth, kHeight);
        if (IsSkipped()) return;
        events.create();
        content.extraProjects["Screens/MainMenu"] = menuScreenFile("MainMenu");
        content.extraTextures["UI/ButtonSelected"] = "Data/Textures/UI/ButtonSelected.tga";
        content.extraTextures["UI/ButtonUnselected"] = "Data/Textures/UI/ButtonUnselected.tga";
        for (const char* name : {"Career", "QuickRace", "Challenge", "SplitScreen", "Settings", "Quit"})
            content.extraTextures[std::string("UI/Menu/") + name] = std::string("Data/Textures/UI/Menu/") + name + ".tga";
        ASSERT_TRUE(content.open());
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerWidgetTypes(registry);
        registerFrontendTypes(registry);
        project = content.showScreen(screenName, registry);
        ASSERT_NE(project, nullptr);
        screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
        for (int i = 0; i < ticks; ++i) screen->tick(0.1f, 0);
    }
    void TearDown() override {
        content.releaseScreen(project);
        content.close();
        events.reset();
        closeDevice();
    }
    void drawFrame() {
        beginClearedScene(KyColor{0, 0, 0, 255});
        screen->draw();
        content.sort->submitFrame();
        content.sort->flush();
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Pixels passing `test` in an authoring-pixel box.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        int n = 0;
        for (int y = std::max(int(y0 * kHeight / 1080), 0); y < std::min(int(y1 * kHeight / 1080), kHeight); ++y)
            for (int x = std::max(int(x0 * kWidth / 1620), 0); x < std::min(int(x1 * kWidth / 1620), kWidth); ++x)
                n += test(&frame[(size_t(y) * kWidth + x) * 4]);
        return n;
    }
    static bool gold(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[2] < 150 && p[0] > p[2] + 80; }
    static bool blue(const uint8_t* p) { return p[2] > 40 && p[2] > p[0] + 25; }
    static bool lit(const uint8_t* p) { return p[0] + p[1] + p[2] > 90; }

    KyScopedComponent<KyEventManager> events;
    KyUIScreenTestContent content;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(MenuScreenGlTest, TheCarouselShowsTheBandAndTheItemPictures) {
    open("Screens/MainMenu");
    if (IsSkipped()) return;
    drawFrame();
    if (const char* png = std::getenv("KY_MENU_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    // The strip spans 330..690 down; the centred entry (480 x 360) spans
    // 570..1050, the next one starts at 1150, the band runs through 510.
    const int item = (1050 - 570) * kWidth / 1620 * (360 * kHeight / 1080);
    EXPECT_GT(count(580, 340, 1040, 680, lit), item / 2) << "the centred picture";
    EXPECT_GT(count(1160, 340, 1620, 680, blue), item / 4) << "the next picture, its panel blue";
    EXPECT_GT(count(1060, 500, 1140, 520, gold), 10) << "the band between the items";
    EXPECT_GT(count(0, 500, 300, 520, gold), 10) << "the band reaches the left edge";
    EXPECT_EQ(count(1080, 340, 1120, 480, lit), 0) << "nothing between the items above the band";
    EXPECT_EQ(count(0, 240, 1620, 295, lit), 0) << "nothing between the heading and the strip";
}

TEST_F(MenuScreenGlTest, HalfWayInOnlyTheGrowingBandShows) {
    open("Screens/MainMenu", 0);
    if (IsSkipped()) return;
    screen->tick(0.12f, 0);  // p = 0.24 of the list's 0.5 s: the band is about half grown
    drawFrame();
    if (const char* png = std::getenv("KY_MENU_MID_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    EXPECT_GT(count(700, 500, 920, 520, gold), 10) << "the band from the middle";
    EXPECT_EQ(count(0, 490, 200, 530, gold), 0) << "not yet at the edges";
    EXPECT_EQ(count(580, 340, 1040, 480, blue), 0) << "no pictures before the second half";
}

TEST_F(MenuScreenGlTest, TheLoadingBarFillsTheToldFractionOfItsTrack) {
    open("Screens/Loading");
    if (IsSkipped()) return;
    KyParams progress;
    progress.addFloat(0.6f);
    KyEventManager::instance()->broadcast("OnProgressUpdate", progress);
    drawFrame();
    if (const char* png = std::getenv("KY_LOADING_BAR_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    // The track spans 310..1310 x 548..562: the bar ends at 910.
    EXPECT_GT(count(320, 550, 900, 560, gold), (900 - 320) * kWidth / 1620) << "the filled part";
    EXPECT_EQ(count(925, 548, 1310, 562, gold), 0) << "the rest of the track";
}
