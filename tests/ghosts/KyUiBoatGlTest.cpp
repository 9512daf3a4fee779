// The display boat drawn on the OpenGL device and read back: the boat
// model stands at the display matrix and the driver model at the driver
// offset from it (here the sample buoy for both, side by side), with the
// cleared frame between and around them.
#include "KyAnimatedModelAsset.h"
#include "KyAnimatedModelInstance.h"
#include "KyAnimationAsset.h"
#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyDBAsset.h"
#include "KyGenericDataAsset.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGlTestVideo.h"
#include "KyMaterialAsset.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyStaticModelAsset.h"
#include "KyUiBoat.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// The device, the projection's aspect ratio, the read-back buffer and the pixel lookup all take
// their size from these two, so they stay in step when one is changed.
constexpr int kUiBoatGlWidth = 160;
constexpr int kUiBoatGlHeight = 120;

// Handed by address to the factory's init in SetUp, so it reaches the factory through instance()
// rather than through the fixture's member. KyDBAsset is the one type here that borrows its bake
// function from another class.
void registerUiBoatTypes() {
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

// Each test gets a throwaway data root holding real shaders and one real model, plus hand-written
// asset lists that point at them. The camera and the read-back pixels live here so that drawFrame
// and redAt work on the same view.
class UiBoatGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("display boat", kUiBoatGlWidth, kUiBoatGlHeight);
        // A skip raised inside openDevice does not leave SetUp by itself. Returning here keeps
        // root empty, which TearDown relies on.
        if (IsSkipped()) return;
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kyuiboatglXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Paths are joined to root by plain concatenation, hence the trailing slash.
        root = std::string(pattern) + "/";
        for (const char* f : {"Data/Shaders/Model.json", "Data/Shaders/AnimatedModel.json",
                              "Data/Shaders/Glsl/Model.vert", "Data/Shaders/Glsl/Model.frag",
                              "Data/Shaders/Glsl/AnimatedModel.vert", "Data/Models/Buoy.json"}) {
            // copy_file does not create missing directories, so the parent has to exist first.
            // Both calls throw on failure, which fails the test.
            std::filesystem::create_directories(std::filesystem::path(root + f).parent_path());
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/" + f, root + f);
        }
        // The lists form a chain: GameInfo.json names Assets.json, that names one list per asset
        // type, and each list maps an asset name to its file. A name used in the test must be
        // present all the way down.
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyMaterialAsset": "Data/AssetLists/Materials.json",
            "KyAnimatedModelAsset": "Data/AssetLists/AnimatedModels.json", "KyDBAsset": "Data/AssetLists/DBs.json"})");
        write("Data/AssetLists/Materials.json", R"({"Default": {"File": "Data/Shaders/Model.json"},
            "DefaultAnimated": {"File": "Data/Shaders/AnimatedModel.json"}})");
        write("Data/AssetLists/AnimatedModels.json", R"({"Buoy": {"File": "Data/Models/Buoy.json"}})");
        write("Data/AssetLists/DBs.json", R"({"BoatDB": {"File": "Data/DBs/BoatDB.json"},
            "DriverDB": {"File": "Data/DBs/DriverDB.json"}})");
        // The boat record "Sample" and the driver record "Pilot" name the same Buoy model, so one
        // sampling height serves for both.
        write("Data/DBs/BoatDB.json", R"({"Sample": {"Animated Model": "Buoy"}})");
        write("Data/DBs/DriverDB.json", R"({"Default": {"Animations": {}}, "Pilot": {"Animated Model": "Buoy"}})");
        file.create();
        // The file component gets the temporary root before the factory starts, because the lists
        // written above lie under it.
        file->init(root, "");
        factory.create();
        ASSERT_TRUE(factory->init(&registerUiBoatTypes, "Full"));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        camera.setProjection(0.8f, float(kUiBoatGlWidth) / kUiBoatGlHeight, 0.1f, 100.0f);
        // The eye is 7 units back along -Y at height 1, looking level at the Z axis, so points at
        // x = -1.5 and x = +1.5 fall on opposite sides of the image centre.
        camera.setViewMatrix(KyVector3(0, -7, 1), KyVector3(0, 0, 1), KyVector3(0, 0, 1));
    }
    void TearDown() override {
        // Torn down in reverse order of creation, and before the device is closed. This also runs
        // after a skipped or failed SetUp, when some of these were never created.
        sort.reset();
        factory.reset();
        file.reset();
        closeDevice();
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
        std::ofstream(root + path, std::ios::binary) << text;
    }
    // The ASSERT inside only leaves this function, so a caller has to check HasFatalFailure before
    // it looks at the pixels.
    void drawFrame(KyUiBoat& boat) {
        beginClearedScene(KyColor{0, 0, 0, 255});
        // Layer and viewport are chosen before the camera and the boat are submitted. The flush
        // has to come before the read-back, or the boat would be missing from the pixels.
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        boat.draw(KyGfxDrawParams(camera));
        sort->submitFrame();
        sort->flush();
        // Four bytes per pixel: 160 * 120 * 4 = 76800.
        frame.assign(size_t(kUiBoatGlWidth) * kUiBoatGlHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // The red channel where the world point lands (row 0 at the top).
    int redAt(const KyVector3& p) const {
        int px = 0, py = 0;
        // A point that maps to no pixel gives -1, which fails both the "greater than 40" and the
        // "equal to 0" checks, so a wrong camera cannot pass unnoticed.
        if (!kyGlTestPixelOf(camera.getViewProjection(), p, kUiBoatGlWidth, kUiBoatGlHeight, px, py)) return -1;
        // Rows are stored one after another with red as the first byte: pixel (80, 60) starts at
        // (60 * 160 + 80) * 4 = 38720.
        return frame[(size_t(py) * kUiBoatGlWidth + px) * 4];
    }

    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxSort> sort;
    KyCamera camera;
    std::vector<uint8_t> frame;
};
}  // namespace

TEST_F(UiBoatGlTest, DrawsTheBoatAtTheDisplayMatrixAndTheDriverAtItsOffset) {
    if (IsSkipped()) return;
    KyUiBoat boat;
    KyUiBoat::Config config;
    config.boat = "Sample";
    config.driver = "Pilot";
    boat.setConfig(config);
    ASSERT_NE(boat.getBoatModel(), nullptr);
    ASSERT_TRUE(boat.getBoatModel()->hasModel());
    ASSERT_NE(boat.getDriverModel(), nullptr);
    // The two models end up equally far from the centre, which leaves x = 0 free for the
    // background check.
    boat.displayMatrix.setTranslation(KyVector3(-1.5f, 0, 0));
    boat.driverOffset.setTranslation(KyVector3(3.0f, 0, 0));  // the driver at +1.5
    boat.tickAnimation(0.0f);
    drawFrame(boat);
    if (HasFatalFailure()) return;
    // The threshold only asks for something clearly brighter than the black clear, so the check
    // does not hang on exact shading. The gap between the models is compared with exactly 0.
    EXPECT_GT(redAt(KyVector3(-1.5f, 0, 1.0f)), 40) << "the boat at the display matrix";
    EXPECT_GT(redAt(KyVector3(1.5f, 0, 1.0f)), 40) << "the driver at its offset";
    EXPECT_EQ(redAt(KyVector3(0, 0, 1.0f)), 0) << "the cleared frame between them";
}
