// The controls and graphics screens of data/ on the OpenGL device, read
// back. Controls: the keyboard's Boost row shows the caption of its stored
// binding, and after a rebinding to B its pixels match those of a row that
// already showed "Key B" (and no longer match before). Graphics: the status
// line follows the level that a level button sets.
// KY_CONTROLS_PNG=<path> also writes the controls frame.
#include "KyReadRest.h"
#include "KyConfigManager.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyFontMacros.h"
#include "KyFrontendRegistration.h"
#include "KyGlTestVideo.h"
#include "KyGraphicsLevelSettingsEntity.h"
#include "KyInputManager.h"
#include "KyInputRemappingEntity.h"
#include "KyJsonReader.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyScriptComponent.h"
#include "KySteamSettingsManager.h"
#include "KyStorageManager.h"
#include "KyTestPng.h"
#include "KyTickManager.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"
#include "KyWidgetsRegistration.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {
// The path is taken from data/ in the source tree, so the result does not depend on the working
// directory.
std::string controlsScreenFile(const std::string& path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path);
    return kyReadRest(in);
}

// Gfx/ShaderLOD defaults to 0 and the Low preset sets 3, so the graphics test can tell that the
// preset was applied.
const char* kControlsScreenConfig = R"({"Parameters": [
    {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 3, "Step": 1},
    {"Name": "Settings/GamePadCustomMap", "Type": "Bool", "Default": false},
    {"Name": "Settings/KeyboardCustomMap", "Type": "Bool", "Default": false},
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5, "Max": 1, "Step": 0.05},
    {"Name": "Gfx/FlipInterval", "Type": "Int", "Default": 1}],
  "Devices": {"Desktop Low": {"Gfx/ShaderLOD": 3}, "Desktop Ultra": {"Gfx/ShaderLOD": 0}}})";

// The rows of the controls screen (kyscreens_controls.py).
constexpr float kControlsRowY0 = 236, kControlsRowStep = 36, kControlsRowH = 34;
constexpr float kControlsKeyX = 1060, kControlsBindW = 470;
// Row 14 starts at 236 + 36 x 14 = 740 and row 19 at 920. These are five steps apart, which is
// exactly 80 window pixels, so the two captions fall on the same fraction of a pixel and can be
// compared directly.
constexpr int kBoostRow = 14, kUIAction2Row = 19;
}  // namespace

class ControlsScreenGlTest : public KyGlTestFixture {
protected:
    // The authoring shape: a row step of 36 is 16 pixels, so rows line up.
    static constexpr int kWidth = 720, kHeight = 480;
    void SetUp() override {}
    // Builds the managers first, then the content, then the screen on top of them. A failed ASSERT
    // or a skip in here leaves only this function, so each test checks for both before going on.
    void open(const char* screenName) {
        openDevice("controls screen", kWidth, kHeight);
        if (IsSkipped()) return;
        tm.create();
        ASSERT_TRUE(tm->init());
        events.create();
        storage.create();
        config.create();
        // One container serves both files: config is initialised from it before the second load
        // puts the input database in.
        KyJsonContainer data;
        ASSERT_TRUE(KyJsonReader().loadFromString(data, kControlsScreenConfig));
        ASSERT_TRUE(config->initFromData(data, ""));
        input.create();
        ASSERT_TRUE(KyJsonReader().loadFromString(data, controlsScreenFile("Data/DBs/InputDB.json").c_str()));
        ASSERT_TRUE(input->initFromData(data, ""));
        settings.create();
        // The feature level decides the default graphics level; the graphics test expects High
        // from this one.
        ASSERT_TRUE(settings->init(KySteamSettingsManager::kFeatureLevel10_1));
        settings->postInit();
        for (const char* name : {"Controls", "Graphics"})
            content.extraProjects[std::string("Screens/") + name] =
                controlsScreenFile(std::string("Projects/Screens/") + name + ".kyprj");
        for (const char* t : {"UI/ButtonSelected", "UI/ButtonUnselected", "UI/SettingsFrame",
                              "UI/SettingsFrameSelected", "UI/CheckOn", "UI/CheckOff"})
            content.extraTextures[t] = std::string("Data/Textures/") + t + ".tga";
        ASSERT_TRUE(content.open());
        macros.create();
        ASSERT_TRUE(macros->init());
        // The three sets of types are registered before the screen is shown, since its project is
        // built with this registry.
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerWidgetTypes(registry);
        registerFrontendTypes(registry);
        project = content.showScreen(screenName, registry);
        ASSERT_NE(project, nullptr);
        screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
        // Ten steps of 0.1 let one second of screen time pass before anything is checked.
        for (int i = 0; i < 10; ++i) screen->tick(0.1f, 0);
    }
    // Undoes open in reverse: the screen first, then the macros and the content, then the
    // managers, with the device last. It also runs when open stopped halfway.
    void TearDown() override {
        content.releaseScreen(project);
        macros.reset();
        content.close();
        settings.reset();
        input.reset();
        config.reset();
        storage.reset();
        events.reset();
        tm.reset();
        closeDevice();
    }
    // A changed setting is seen in frame only after another call, as each call replaces the whole
    // buffer.
    void drawFrame() {
        beginClearedScene(KyColor{0, 0, 0, 255});
        screen->draw();
        content.sort->submitFrame();
        content.sort->flush();
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // The keyboard binding box of a row, as window pixels (top row first).
    std::vector<uint8_t> keyBox(int row) const {
        // The column spans window x 471 to 680. Row 14 starts at 328.9, cut to 328, and the added
        // 1 makes it 329; the height of 15 less 2 is 13. The trim leaves out one line of pixels at
        // the top and one at the bottom.
        const int x0 = int(kControlsKeyX * kWidth / 1620), x1 = int((kControlsKeyX + kControlsBindW) * kWidth / 1620);
        const int y0 = int((kControlsRowY0 + kControlsRowStep * row) * kHeight / 1080) + 1;
        const int h = int(kControlsRowH * kHeight / 1080) - 2;
        std::vector<uint8_t> out;
        // Alpha is dropped, so a pixel is three bytes here and not four as in frame; differing and
        // bright step by three to match.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) out.push_back(frame[(size_t(y) * kWidth + x) * 4 + size_t(c)]);
        return out;
    }
    // Pixels of two boxes that differ by more than a faint blend.
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        // A pixel counts once however many of its channels differ, and a difference of exactly 40
        // does not count. If the boxes had unequal sizes, the surplus of the longer one would be
        // ignored.
        int n = 0;
        for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
            n += std::abs(a[i] - b[i]) > 40 || std::abs(a[i + 1] - b[i + 1]) > 40 || std::abs(a[i + 2] - b[i + 2]) > 40;
        return n;
    }
    // Bright (text) pixels of a box.
    static int bright(const std::vector<uint8_t>& box) {
        int n = 0;
        for (size_t i = 0; i + 2 < box.size(); i += 3) n += box[i] > 180 && box[i + 1] > 180 && box[i + 2] > 180;
        return n;
    }
    template <typename T>
    T* find(const char* name) {
        // A missing child and a child of another type both give null, so the caller's ASSERT_NE
        // covers the two cases before the cast pointer is used.
        KyEntity* e = screen->findChild(name);
        return e && e->isA<T>() ? static_cast<T*>(e) : nullptr;
    }

    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KySteamSettingsManager> settings;
    KyUIScreenTestContent content;
    KyScopedComponent<KyFontMacros> macros;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(ControlsScreenGlTest, TheRebindingShowsTheNewCaptionInItsRow) {
    open("Screens/Controls");
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(settings->getKeyboardMapEntry("Boost"), "Key/SPACE");
    // Set before the first draw, so that this row already shows "Key B" in the same font and box
    // when the Boost row is still to change.
    settings->setKeyboardMapEntry("UIAction2", "Key/B");  // the row to compare with
    KyInputRemappingEntity* boost = find<KyInputRemappingEntity>("Key14Binding");
    ASSERT_NE(boost, nullptr);
    EXPECT_EQ(boost->getText(), "Key Space");
    drawFrame();
    // These are copies, so they survive the next drawFrame, which overwrites frame.
    const std::vector<uint8_t> before = keyBox(kBoostRow), reference = keyBox(kUIAction2Row);
    // Without the two brightness checks, a pair of blank boxes could pass as equal later on.
    EXPECT_GT(bright(before), 40) << "the row shows a caption";
    EXPECT_GT(bright(reference), 20);
    EXPECT_GT(differing(before, reference), 40) << "\"Key Space\" is not \"Key B\"";

    // Both entries now hold Key/B at once. No screen tick follows, so the new caption has to
    // appear by drawing alone.
    settings->setKeyboardMapEntry("Boost", "Key/B");
    drawFrame();
    if (const char* png = std::getenv("KY_CONTROLS_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    EXPECT_EQ(boost->getText(), "Key B");
    const std::vector<uint8_t> after = keyBox(kBoostRow);
    // The reference is read again from the new frame, so both boxes come from the same draw. Up to
    // 4 of the 209 x 13 pixels may differ.
    EXPECT_LE(differing(after, keyBox(kUIAction2Row)), 4) << "the Boost row reads \"Key B\" now";
    EXPECT_GT(differing(after, before), 40);
}

TEST_F(ControlsScreenGlTest, TheGraphicsStatusFollowsTheLevelButtons) {
    open("Screens/Graphics");
    if (IsSkipped() || HasFatalFailure()) return;
    // This test draws no frame: it reads the macros that supply the status text.
    EXPECT_EQ(macros->getMacro(KyGraphicsLevelSettingsEntity::kLevelMacro), "High") << "10.1 defaults to High";
    KyGraphicsLevelSettingsEntity* low = find<KyGraphicsLevelSettingsEntity>("LowLevel");
    ASSERT_NE(low, nullptr);
    // Fires the button's plug directly, so no touch or focus is needed.
    low->getScript()->fire("Set");
    EXPECT_EQ(settings->getGraphicsLevel(), 0);
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 3) << "Low's preset at once";
    EXPECT_EQ(macros->getMacro(KyGraphicsLevelSettingsEntity::kLevelMacro), "Low");
    // The Low preset above names only Gfx/ShaderLOD, so the display scale stays at its default of
    // 1.0.
    EXPECT_EQ(macros->getMacro(KyGraphicsLevelSettingsEntity::kScaleMacro), "100%");
}
