// The settings screen of data/ on the OpenGL device, read back: each
// slider row lights as many of its ten bars as its setting asks (music
// volume 0.3 lights 3, steering sensitivity 0.5 lights 5, a display scale
// of 0.75 lights 5), and the 60 Hz box shows its gold tick only while the
// flip interval is 1. On the difficulty screen, pressing Hard sets the
// career difficulty to 2 and asks to go back. KY_SETTINGS_PNG=<path> also
// writes the settings frame.
#include "KyReadRest.h"
#include "KyConfigManager.h"
#include "KyEntitiesRegistration.h"
#include "KyEventMap.h"
#include "KyEventManager.h"
#include "KyFrontendRegistration.h"
#include "KyGameButtonEntity.h"
#include "KyGameManager.h"
#include "KyGlTestVideo.h"
#include "KyJsonReader.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyScriptComponent.h"
#include "KyTestPng.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"
#include "KyWidgetsRegistration.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {
std::string settingsScreenFile(const char* name) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Projects/Screens/" + name + ".kyprj");
    return kyReadRest(in);
}

const char* kSettingsScreenConfig = R"({"Parameters": [
    {"Name": "Settings/EffectVolume", "Type": "Float", "Default": 1.0},
    {"Name": "Settings/MusicVolume", "Type": "Float", "Default": 0.3},
    {"Name": "Settings/SteeringSensitivity", "Type": "Float", "Default": 0.5},
    {"Name": "Settings/CameraTilt", "Type": "Bool", "Default": true},
    {"Name": "Settings/GamePadAutoThrottle", "Type": "Bool", "Default": false},
    {"Name": "Settings/KeyboardAutoThrottle", "Type": "Bool", "Default": false},
    {"Name": "Settings/TouchMethod", "Type": "Int", "Default": 0, "Min": 0, "Max": 2, "Step": 1},
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 0.75},
    {"Name": "Gfx/SafeZone", "Type": "Float", "Default": 1.0},
    {"Name": "Gfx/FlipInterval", "Type": "Int", "Default": 1}]})";
}  // namespace

class SettingsScreenGlTest : public KyGlTestFixture {
protected:
    static constexpr int kWidth = 720, kHeight = 480;  // the authoring shape, 1620 x 1080
    void SetUp() override {}
    void open(const char* screenName) {
        openDevice("settings screen", kWidth, kHeight);
        if (IsSkipped()) return;
        events.create();
        config.create();
        KyJsonContainer data;
        ASSERT_TRUE(KyJsonReader().loadFromString(data, kSettingsScreenConfig));
        ASSERT_TRUE(config->initFromData(data, ""));
        content.extraProjects["Screens/Settings"] = settingsScreenFile("Settings");
        content.extraProjects["Screens/Difficulty"] = settingsScreenFile("Difficulty");
        for (const char* t : {"UI/ButtonSelected", "UI/ButtonUnselected", "UI/SettingsFrame",
                              "UI/SettingsFrameSelected", "UI/CheckOn", "UI/CheckOff", "UI/SliderBars"})
            content.extraTextures[t] = std::string("Data/Textures/") + t + ".tga";
        ASSERT_TRUE(content.open());
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerWidgetTypes(registry);
        registerFrontendTypes(registry);
        project = content.showScreen(screenName, registry);
        ASSERT_NE(project, nullptr);
        screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
        for (int i = 0; i < 10; ++i) screen->tick(0.1f, 0);
    }
    void TearDown() override {
        content.releaseScreen(project);
        content.close();
        config.reset();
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
    static bool gold(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[2] < 150 && p[0] > p[2] + 80; }
    // Gold pixels in an authoring-pixel box.
    int goldIn(float x0, float y0, float x1, float y1) const {
        int n = 0;
        for (int y = int(y0 * kHeight / 1080); y < int(y1 * kHeight / 1080); ++y)
            for (int x = int(x0 * kWidth / 1620); x < int(x1 * kWidth / 1620); ++x)
                n += gold(&frame[(size_t(y) * kWidth + x) * 4]);
        return n;
    }
    // The lit bars of the slider row at (x, y): bars whose middle is gold.
    int litBars(float x, float y) const {
        int n = 0;
        for (int k = 0; k < 10; ++k) {
            const float bx = x + 352 + 32 * k;
            n += goldIn(bx + 8, y + 22, bx + 18, y + 42) > 4;
        }
        return n;
    }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyConfigManager> config;
    KyUIScreenTestContent content;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(SettingsScreenGlTest, EachSliderLightsTheBarsOfItsSettingAndTheBoxShowsItsTick) {
    open("Screens/Settings");
    if (IsSkipped()) return;
    drawFrame();
    if (const char* png = std::getenv("KY_SETTINGS_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    // The rows of the left column start at x = 90, the right column's at 830.
    EXPECT_EQ(litBars(90, 230), 3) << "music volume 0.3";
    EXPECT_EQ(litBars(90, 310), 10) << "effect volume 1.0";
    EXPECT_EQ(litBars(90, 560), 5) << "display scale 0.75";
    EXPECT_EQ(litBars(90, 640), 10) << "safe zone 1.0";
    EXPECT_EQ(litBars(830, 230), 5) << "steering sensitivity 0.5";
    // The 60 Hz box's check picture spans 718..766 x 728..776.
    EXPECT_GT(goldIn(718, 728, 766, 776), 10) << "the tick at flip interval 1";
    config->setInt("Gfx/FlipInterval", 2);
    drawFrame();
    EXPECT_EQ(goldIn(718, 728, 766, 776), 0) << "no tick at 2";
}

TEST_F(SettingsScreenGlTest, PressingHardOnTheDifficultyScreenSetsTheCareerDifficultyAndGoesBack) {
    open("Screens/Difficulty");
    if (IsSkipped()) return;
    KyScopedComponent<KyGameManager> game;
    game.create();
    game->setCareerDifficulty(0);
    int pops = 0;
    KyEventMap owner;
    owner.registerHandler("OnPopScreen", [&pops](const KyParams&) { ++pops; });
    KyEntity* hard = screen->findChild("Hard");
    ASSERT_NE(hard, nullptr);
    ASSERT_TRUE(hard->isA<KyGameButtonEntity>());
    static_cast<KyGameButtonEntity*>(hard)->getScript()->fire("Pressed");
    EXPECT_EQ(game->getCareerDifficulty(), 2);
    EXPECT_EQ(pops, 1);
}
