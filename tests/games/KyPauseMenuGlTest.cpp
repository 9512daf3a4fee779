// The pause menu's background drawn by the OpenGL device and read back: the
// constants' colour over the whole frame, its alpha scaled by the fade, so
// the frame behind is darkened evenly, and nothing once the menu is shut.
#include "KyAssetFactory.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyGameContentRoot.h"
#include "KyGameUtil.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlTestVideo.h"
#include "KyJsonReader.h"
#include "KyPauseMenu.h"
#include "KyPosixFile.h"
#include "KyProjectManager.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyTickManager.h"
#include "KyUI.h"
#include "KyUITestEntityTypes.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
// 96 by 54 pixels at four bytes each makes the read-back buffer 20736 bytes. The probes are
// derived from these two values, so they follow a change of size.
constexpr int kPauseGlWidth = 96;
constexpr int kPauseGlHeight = 54;
// Bright in all three channels, so that darkening shows in each: at alpha 160 the red 200 should
// drop to about 74.5.
constexpr KyColor kPauseGlClear{200, 220, 240, 255};

// Handed to the asset factory's init as its registration callback; it goes through the factory's
// instance, so that component must exist first.
void registerPauseGlTypes() {
    registerGameDataAssetTypes();
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

// The shaders, the entity types and a bare "Screens/Pause".
struct PauseGlContent : KyGameContentRoot {
    PauseGlContent() : KyGameContentRoot("kypausegl", {"EntityFactoryDB"}, {}) {
        namespace fs = std::filesystem;
        // Neither copy creates missing parent folders, so the base class must already have made
        // Data and Data/AssetLists under the root.
        fs::copy(KY_SOURCE_DIR "/data/Data/Shaders", root + "Data/Shaders", fs::copy_options::recursive);
        fs::copy_file(KY_SOURCE_DIR "/data/Data/AssetLists/Shaders.json", root + "Data/AssetLists/Shaders.json");
        fs::create_directories(root + "Projects/Screens");
        write("Projects/Screens/Pause.kyprj", R"({"RootEntity": {"type": "KyUIScreenEntity"}})");
        write("Data/AssetLists/Projects.json", R"({"Screens/Pause": {"File": "Projects/Screens/Pause.kyprj"}})");
        // Maps each asset type to its list file; the shader entry is what leads to the
        // Shaders.json copied above.
        write("Data/AssetLists/Assets.json", R"({"KyDBAsset": "Data/AssetLists/DBs.json",
            "KyProjectAsset": "Data/AssetLists/Projects.json", "KyShaderAsset": "Data/AssetLists/Shaders.json"})");
    }
};

class PauseMenuGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(content.root.empty());
        file.create()->init(content.root, "");
        openDevice("pause", kPauseGlWidth, kPauseGlHeight);
    }
    // Runs after the test body's locals are destroyed, so the menu and the components are gone
    // before the device closes, and the file component goes last.
    void TearDown() override {
        closeDevice();
        file.reset();
    }
    // The frame with the menu drawn over the clear colour.
    std::vector<uint8_t> drawFrame(const KyPauseMenu& menu) {
        beginClearedScene(kPauseGlClear);
        menu.draw();
        // The sorter has to submit and flush before the read-back, or the frame could lack the
        // menu's background.
        KyGfxSort::instance()->submitFrame();
        KyGfxSort::instance()->flush();
        std::vector<uint8_t> frame(size_t(kPauseGlWidth) * kPauseGlHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        return frame;
    }
    // Rows are tightly packed, four bytes a pixel: (1, 1) starts at byte (96 + 1) * 4 = 388. The
    // pointer is valid only while the frame lives.
    static const uint8_t* pixel(const std::vector<uint8_t>& frame, int x, int y) {
        return &frame[(size_t(y) * kPauseGlWidth + x) * 4];
    }
    // Every probe (corners and centre) shows the clear colour under a
    // black of `alpha`.
    static void expectDarkened(const std::vector<uint8_t>& frame, int alpha) {
        const int probes[][2] = {{1, 1}, {kPauseGlWidth - 2, 1}, {kPauseGlWidth / 2, kPauseGlHeight / 2},
                                 {1, kPauseGlHeight - 2}, {kPauseGlWidth - 2, kPauseGlHeight - 2}};
        const uint8_t clear[3] = {kPauseGlClear.r, kPauseGlClear.g, kPauseGlClear.b};
        for (const auto& p : probes) {
            const uint8_t* got = pixel(frame, p[0], p[1]);
            // Blending black at alpha a leaves clear * (255 - a) / 255. For red 200 at alpha 160
            // that is 74.5, so 73 to 76 pass; the margin of 2 absorbs rounding. The frame's own
            // alpha is not compared.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], clear[c] * (255 - alpha) / 255.0, 2.0)
                    << "channel " << c << " at " << p[0] << "," << p[1] << ", alpha " << alpha;
        }
    }

    PauseGlContent content;
    KyScopedComponent<KyPosixFile> file;
};
}  // namespace

TEST_F(PauseMenuGlTest, TheBackgroundDarkensTheWholeFrameByItsFadedAlpha) {
    if (IsSkipped()) return;
    // The scoped components are destroyed in reverse order of declaration, so the menu, declared
    // last, goes while all of them still exist.
    KyScopedComponent<KyTickManager> ticks(std::in_place);
    ticks->init();
    ticks->setFixedStep(0.05f);
    // One tick after setting the step is enough: the menu ticks below never advance this manager,
    // and each sees the same 0.05 s.
    ticks->tick();
    KyScopedComponent<KyEventManager> events(std::in_place);
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(false));
    sort->postInit();
    KyScopedComponent<KyAssetFactory> factory(std::in_place);
    ASSERT_TRUE(factory->init(&registerPauseGlTypes, "Full"));
    KyScopedComponent<KyGfxUtil> util(std::in_place);
    ASSERT_TRUE(util->init());
    KyScopedComponent<KyEntityFactory> entities(std::in_place);
    entities->init();
    registerUITestEntityTypes(*entities);
    KyScopedComponent<KyUI> ui(std::in_place);
    ui->init();
    KyScopedComponent<KyGameUtil> game(std::in_place);
    game->init();
    KyJsonContainer constants;
    ASSERT_TRUE(KyJsonReader().loadFromString(constants, R"({"UI": {"PauseMenuBackgroundColor": {"R": 0, "G": 0, "B": 0, "A": 160}}})"));
    // Set before the menu is created. The colour is pure black, which the formula in
    // expectDarkened relies on.
    ASSERT_TRUE(game->setDatabase("ConstantDB", constants));
    KyScopedComponent<KyProjectManager> projects(std::in_place);
    projects->init();

    KyPauseMenu menu;
    expectDarkened(drawFrame(menu), 0);
    // The empty name selects the default screen, Screens/Pause, the only project in this content
    // root.
    menu.pause("", true, false, 255);
    // Open, then 0.05 s of real time a tick: a third of the way at the
    // third tick of FadeIn, full at the seventh.
    menu.tick(0.0f);
    menu.tick(0.0f);
    // The fade runs 0, 1/6, 1/3 over these ticks, as 0.3 s takes six steps of 0.05 s. Alpha 160
    // then rounds to 53, and red 200 is expected near 158.4.
    for (int i = 0; i < 3; ++i) menu.tick(0.0f);
    ASSERT_TRUE(menu.isOpen());
    const int partial = KyPauseMenu::backgroundAlpha(160, menu.getBackgroundFade());
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, 160);
    expectDarkened(drawFrame(menu), partial);
    // About five ticks remain, four to full strength and one to show the screen; the bound stops a
    // stuck menu from hanging the test.
    for (int i = 0; i < 10 && !menu.isShowingScreen(); ++i) menu.tick(0.0f);
    ASSERT_TRUE(menu.isShowingScreen());
    expectDarkened(drawFrame(menu), 160);
    menu.unpause();
    for (int i = 0; i < 20 && menu.isOpen(); ++i) menu.tick(0.0f);
    EXPECT_FALSE(menu.isOpen());
    expectDarkened(drawFrame(menu), 0);
}
