// The selector's preview drawn on the OpenGL device and read back: with its
// "Boat Rect" over the top right quarter of the screen, the boat (the
// sample buoy, red) appears inside that quarter only, and the rest of the
// frame keeps its clear colour. Two split-screen set-up panels, players 1
// and 2, draw their previews into the top left and the bottom right quarter,
// each in its own render viewport.
#include "KyAnimatedModelAsset.h"
#include "KyAnimationAsset.h"
#include "KyAssetFactory.h"
#include "KyQuickRaceBoatSelectorEntity.h"
#include "KyDBAsset.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyGenericDataAsset.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlTestVideo.h"
#include "KyMaterialAsset.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KySplitScreenConfigEntity.h"
#include "KyStaticModelAsset.h"
#include "KyUI.h"
#include "KyViewportContainerEntity.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Both sides are even, so the halves of the screen fall on whole pixels: the middle column is 80
// and the middle row 60.
constexpr int kSelectorGlWidth = 160;
constexpr int kSelectorGlHeight = 120;

// Handed to the factory's init as a function pointer. The database type is baked by the generic
// data asset, while the other types bring their own bake.
void registerSelectorGlTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                          &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
    factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                          &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
    factory->registerType("KyAnimatedModelAsset", &KyAnimatedModelAsset::create, &KyAnimatedModelAsset::schema,
                          &KyAnimatedModelAsset::bake, KyAnimatedModelAsset::kVersion, true);
    factory->registerType("KyAnimationAsset", &KyAnimationAsset::create, &KyAnimationAsset::schema,
                          &KyAnimationAsset::bake, KyAnimationAsset::kVersion, true);
    factory->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema, &KyGenericDataAsset::bake,
                          KyDBAsset::kVersion, true);
}

// The UI and game utility are built with the fixture. The file system, factory, sort and drawing
// utility stay empty until SetUp has a device, and TearDown drops them again before the device
// closes.
class SelectorGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("boat selector", kSelectorGlWidth, kSelectorGlHeight);
        // A skip inside openDevice only leaves that call, so SetUp has to return by itself. The
        // root is still empty then.
        if (IsSkipped()) return;
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kyselectorglXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        // The shaders and the buoy are the game's own data, copied from the source tree. copy_file
        // does not make directories, hence the parent path first.
        for (const char* f : {"Data/Shaders/Model.json", "Data/Shaders/AnimatedModel.json",
                              "Data/Shaders/Glsl/Model.vert", "Data/Shaders/Glsl/Model.frag",
                              "Data/Shaders/Glsl/AnimatedModel.vert", "Data/Models/Buoy.json"}) {
            std::filesystem::create_directories(std::filesystem::path(root + f).parent_path());
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/" + f, root + f);
        }
        // Open for the quick race, so drawn untinted.
        const char* boats = R"({"Default": {"Animated Model": "Buoy"}, "Sample": {"Owned QuickRace": true}})";
        const char* drivers = R"({"Default": {"Animations": {}}, "Pilot": {"Owned QuickRace": true}})";
        // The lists form a chain: GameInfo names Assets.json, which names one list per asset type,
        // which names the files. A new asset type in this test needs a link at each step.
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyMaterialAsset": "Data/AssetLists/Materials.json",
            "KyAnimatedModelAsset": "Data/AssetLists/AnimatedModels.json", "KyDBAsset": "Data/AssetLists/DBs.json"})");
        write("Data/AssetLists/Materials.json", R"({"Default": {"File": "Data/Shaders/Model.json"},
            "DefaultAnimated": {"File": "Data/Shaders/AnimatedModel.json"}})");
        write("Data/AssetLists/AnimatedModels.json", R"({"Buoy": {"File": "Data/Models/Buoy.json"}})");
        write("Data/AssetLists/DBs.json", R"({"BoatDB": {"File": "Data/DBs/BoatDB.json"},
            "DriverDB": {"File": "Data/DBs/DriverDB.json"}})");
        write("Data/DBs/BoatDB.json", boats);
        write("Data/DBs/DriverDB.json", drivers);
        // Built in the order file system, factory, sort, drawing utility; TearDown resets them in
        // the reverse order.
        file.create();
        file->init(root, "");
        factory.create();
        ASSERT_TRUE(factory->init(&registerSelectorGlTypes, "Full"));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        gfxUtil.create();
        // The rectangles in the tests are in these units, not pixels: X 810 of 1620 is pixel 80 of
        // 160, and Y 540 of 1080 is pixel 60 of 120.
        ui->setAuthoringSize(1620.0f, 1080.0f);
        // The same text that was written to BoatDB.json above, so the utility's database and the
        // asset agree on the boat.
        util->setDatabase("BoatDB", parse(boats));
        util->setDatabase("DriverDB", parse(drivers));
        util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": ["Sample"], "Drivers": ["Pilot"]},
            "FrontEnd": {"CameraNearDist": 0.1, "CameraFarDist": 100}})"));
        // The cast comes before the division, as 160 / 120 in whole numbers would give 1 instead
        // of 1.333.
        KyGameUtil::setDisplayAspectOverride(float(kSelectorGlWidth) / kSelectorGlHeight);
    }
    // GoogleTest runs this after a skipped or failed SetUp too, so it has to cope with components
    // that were never created.
    void TearDown() override {
        // The override is static and would outlive the fixture; it goes back to 0 for the tests
        // that follow.
        KyGameUtil::setDisplayAspectOverride(0.0f);
        gfxUtil.reset();
        sort.reset();
        factory.reset();
        file.reset();
        closeDevice();
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    // Takes a path relative to the root. The stream is a temporary, so the file is flushed and
    // closed when the statement ends and can be read at once.
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
        std::ofstream(root + path, std::ios::binary) << text;
    }

    // Ends in a slash, so relative paths are simply appended; empty until the temporary directory
    // exists.
    std::string root;
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyGfxUtil> gfxUtil;
    std::vector<uint8_t> frame;
};
}  // namespace

TEST_F(SelectorGlTest, ThePreviewLiesInsideTheBoatRect) {
    if (IsSkipped()) return;
    KyQuickRaceBoatSelectorEntity selector;
    // Set before postLoad. In pixels the rectangle covers columns 80 to 159 and rows 0 to 59.
    selector.findProperty("Boat Rect")->setValue(parse(R"({"X": 810, "Y": 0, "W": 810, "H": 540})"), false);
    // Camera and target share X 0 and Z 1, so the view is level, along Y, from 7 units away.
    selector.findProperty("Camera Offset")->setValue(parse(R"({"X": 0, "Y": -7, "Z": 1})"), false);
    selector.findProperty("Camera Target Offset")->setValue(parse(R"({"X": 0, "Y": 0, "Z": 1})"), false);
    selector.postLoad();
    KyParams step;
    // A step of 0 seconds gives the selector its tick without letting the turntable move on.
    step.addFloat(0.0f);
    selector.tick(step);
    // Stops here when the model did not load, which would otherwise show up only as a count of 0
    // lit pixels.
    ASSERT_NE(selector.getDisplayBoat().getBoatModel(), nullptr) << "the Default entry's model";

    beginClearedScene(KyColor{0, 0, 0, 255});
    // Where a screen draws.
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
    sort->setViewport(0);
    sort->setReflectionLayer(1);
    sort->setViewportLayer(KyGfxSortViewportLayer::UI);
    selector.onUIDraw();
    // The draw call only queues its entries; they have to be submitted and flushed before the
    // read-back can hold the boat.
    sort->submitFrame();
    sort->flush();
    // Four bytes a pixel, 160 * 120 * 4 = 76800 in all.
    frame.assign(size_t(kSelectorGlWidth) * kSelectorGlHeight * 4, 0);
    ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    int inside = 0, outside = 0;
    for (int y = 0; y < kSelectorGlHeight; ++y)
        for (int x = 0; x < kSelectorGlWidth; ++x) {
            // Tests the first byte of the pixel, the red one: pixel (80, 0) starts at byte 320.
            // The clear colour is 0 there, and 40 leaves some room above it.
            const bool lit = frame[(size_t(y) * kSelectorGlWidth + x) * 4] > 40;
            const bool inRect = x >= kSelectorGlWidth / 2 && y < kSelectorGlHeight / 2;
            (inRect ? inside : outside) += lit;
        }
    // A low bar out of 4800 pixels, so the boat's exact shape and angle do not matter. Outside, a
    // single lit pixel fails.
    EXPECT_GT(inside, 20) << "the boat in the top right quarter";
    EXPECT_EQ(outside, 0) << "nothing outside it";
}

TEST_F(SelectorGlTest, TwoSplitScreenPanelsDrawTheirPreviewsInTheirOwnQuarters) {
    if (IsSkipped()) return;
    // This configuration is shared by the whole program, so the test puts the default back at its
    // end.
    KyGameConfig::current().splitScreenPads = {0, 1};
    std::vector<KyViewportContainerEntity*> containers;
    std::vector<KySplitScreenConfigEntity*> panels;
    // In pixels the first rectangle starts at (0, 0) and the second at (80, 60). They meet only at
    // the centre, so a preview in the wrong place lights a quarter that must stay dark.
    const char* rects[] = {R"({"X": 0, "Y": 0, "W": 810, "H": 540})", R"({"X": 810, "Y": 540, "W": 810, "H": 540})"};
    for (int32_t player = 0; player < 2; ++player) {
        auto* container = new KyViewportContainerEntity();
        // The player number counts from 0 here, while the messages below count from 1. It is set
        // before the panel's postLoad.
        container->viewport = player;
        auto* panel = new KySplitScreenConfigEntity();
        container->addChild(panel);
        panel->findProperty("Rect")->setValue(parse(rects[player]), false);
        panel->findProperty("Camera Offset")->setValue(parse(R"({"X": 0, "Y": -7, "Z": 1})"), false);
        panel->findProperty("Camera Target Offset")->setValue(parse(R"({"X": 0, "Y": 0, "Z": 1})"), false);
        panel->postLoad();
        panel->onUITick(0.0f);
        containers.push_back(container);
        panels.push_back(panel);
    }
    // ConstantDB names a single boat, so the second player's panel has to settle on it as well.
    ASSERT_EQ(panels[1]->getBoat(), "Sample");

    beginClearedScene(KyColor{0, 0, 0, 255});
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
    sort->setViewport(0);
    sort->setReflectionLayer(1);
    sort->setViewportLayer(KyGfxSortViewportLayer::UI);
    // Both panels are queued before the one submit. If they shared a render viewport, the later
    // rectangle would apply to both boats.
    for (KySplitScreenConfigEntity* panel : panels) panel->onUIDraw();
    sort->submitFrame();
    sort->flush();
    frame.assign(size_t(kSelectorGlWidth) * kSelectorGlHeight * 4, 0);
    ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    // Lit pixels by quarter: 0 top left, 1 top right, 2 bottom left, 3
    // bottom right (the read-back's first row is the top).
    int lit[4] = {0, 0, 0, 0};
    for (int y = 0; y < kSelectorGlHeight; ++y)
        for (int x = 0; x < kSelectorGlWidth; ++x)
            if (frame[(size_t(y) * kSelectorGlWidth + x) * 4] > 40)
                ++lit[(y < kSelectorGlHeight / 2 ? 0 : 2) + (x < kSelectorGlWidth / 2 ? 0 : 1)];
    EXPECT_GT(lit[0], 20) << "player 1's boat";
    EXPECT_GT(lit[3], 20) << "player 2's boat";
    // Counts cannot be negative, so a sum of 0 means that both quarters are dark.
    EXPECT_EQ(lit[1] + lit[2], 0) << "nothing in the other quarters";
    for (KyViewportContainerEntity* c : containers) c->removeRef();
    KyGameConfig::current() = KyGameConfig();
}
