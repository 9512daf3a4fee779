// The main menu of data/ on the OpenGL device, read back: once its buttons
// have come in and the first one has taken the focus it asks for at start,
// the focused button shows the lit picture and the other the dark one,
// each inside its picture's box, and both captions' white glyphs lie
// inside their text boxes. The loading screen's bar, told 0.6 of the way,
// is gold over the left 0.6 of its track only. KY_MENU_PNG=<path> and
// KY_LOADING_BAR_PNG=<path> also write the frames.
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
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

class MenuScreenGlTest : public KyGlTestFixture {
protected:
    static constexpr int kWidth = 720, kHeight = 480;  // the authoring shape, 1620 x 1080
    void SetUp() override {}
    void open(const char* screenName) {
        openDevice("menu screens", kWidth, kHeight);
        if (IsSkipped()) return;
        events.create();
        content.extraProjects["Screens/MainMenu"] = menuScreenFile("MainMenu");
        content.extraTextures["UI/ButtonSelected"] = "Data/Textures/UI/ButtonSelected.tga";
        content.extraTextures["UI/ButtonUnselected"] = "Data/Textures/UI/ButtonUnselected.tga";
        ASSERT_TRUE(content.open());
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerWidgetTypes(registry);
        registerFrontendTypes(registry);
        for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes())
            content.entities->registerCreateFunction(type.name.c_str(), type.create);
        KyProjectAsset* asset = content.factory->createAsset<KyProjectAsset>(screenName);
        ASSERT_NE(asset, nullptr);
        project = new KyProject();
        const bool loaded = project->load(asset);
        content.factory->releaseAsset(asset);
        ASSERT_TRUE(loaded);
        project->initialize();
        ASSERT_TRUE(project->getRootEntity()->isA<KyUIScreenEntity>());
        screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
        KyUITransitions::transitionIn(screen);
        content.ui->commitFocus(0.0f);  // the focus asked for at start, at the input tick
        for (int i = 0; i < 10; ++i) screen->tick(0.1f, 0);
    }
    void TearDown() override {
        if (project) {
            project->release();
            content.sort->flush();
            project->removeRef();
        }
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
    static bool darkBlue(const uint8_t* p) { return p[2] > 35 && p[2] < 110 && p[0] < 45 && p[2] > p[0] + 15; }
    static bool white(const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }

    KyScopedComponent<KyEventManager> events;
    KyUIScreenTestContent content;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(MenuScreenGlTest, TheFocusedButtonShowsTheLitPictureAndBothCaptionsStandInTheirBoxes) {
    open("Screens/MainMenu");
    if (IsSkipped()) return;
    drawFrame();
    if (const char* png = std::getenv("KY_MENU_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    // Quick Race (focused) spans 570..1050 x 420..520, Quit 560..660.
    const int area = (1050 - 570) * kWidth / 1620 * (100 * kHeight / 1080);
    EXPECT_GT(count(570, 420, 1050, 520, gold), area / 3) << "the lit picture on the focused button";
    EXPECT_EQ(count(570, 560, 1050, 660, gold), 0) << "not on the other one";
    EXPECT_GT(count(570, 560, 1050, 660, darkBlue), area / 4) << "the dark picture on the other one";
    EXPECT_EQ(count(0, 520, 1620, 560, gold), 0) << "nothing lit between the buttons";
    EXPECT_GT(count(570, 420, 1050, 520, white), 20) << "the focused caption";
    EXPECT_GT(count(570, 560, 1050, 660, white), 20) << "the other caption";
    EXPECT_EQ(count(0, 420, 560, 660, white), 0) << "the captions stay inside their boxes";
    EXPECT_EQ(count(1060, 420, 1620, 660, white), 0);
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
