// The sample track's marker buoys on screen: the level from data/ is built
// through the entity factory with its static models, drawn by the 3D draw
// manager on the OpenGL device from behind the start line, and read back.
// Both start-line buoys cover their projected spots; the open water between
// them and the sky above them keep the cleared colour.
#include "KyReadRest.h"
#include "Ky3dDrawManager.h"
#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGlTestVideo.h"
#include "KyJsonReader.h"
#include "KyLightManager.h"
#include "KyMaterialAsset.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyScopedComponent.h"
#include "KyStaticModelAsset.h"
#include "KyStaticModelEntity.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// The 16:9 size sets the aspect of the test camera, the extent of the read-back buffer and the
// scale of the pixel probes, so these stay in step when it changes.
constexpr int kWidth = 320;
constexpr int kHeight = 180;
// Any pixel whose red, green or blue differs from this colour counts as drawn, so it must be a
// colour that the buoys don't show at the probed spots.
constexpr KyColor kClear{20, 30, 90, 255};
namespace fs = std::filesystem;
const fs::path kSampleTrackBuoysGlData = fs::path(KY_SOURCE_DIR) / "data";

// A parse error is recorded with the path and the reader's message, and the document is still
// returned: a function with a return value can't use the fatal ASSERT macros.
KyJsonContainer readJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path << ": " << reader.getErrorText();
    return doc;
}

// Handed to the factory's init in SetUp as the callback that registers the types. It goes through
// the factory's instance, so the factory must have been created first.
void registerModelTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                          &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
    factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                          &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
}

// Runs as the sorter's frame hand-off hook. The null test covers a hand-off while no light manager
// exists, since the hook is installed before the manager is created.
void swapLightLists() {
    if (KyLightManager* lights = KyLightManager::instance()) lights->swapBuffers();
}

class SampleTrackBuoysGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("buoys", kWidth, kHeight);
        // A skip recorded while the device is opened doesn't end SetUp by itself, so it has to
        // return here before touching the file system.
        if (IsSkipped()) return;
        // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kybuoysXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        for (const char* f : {"Data/Shaders/Model.json", "Data/Shaders/Glsl/Model.vert", "Data/Shaders/Glsl/Model.frag",
                              "Data/Models/MarkerBuoy.json", "Data/AssetLists/Materials.json"}) {
            // copy_file doesn't create directories, so the parent is made first; making one that
            // already exists is no error.
            fs::create_directories(fs::path(root + f).parent_path());
            fs::copy_file(kSampleTrackBuoysGlData / f, root + f);
        }
        // Each temporary stream is closed at the end of its statement, so the files are complete
        // on disk before the file component and the factory start up below.
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json")
            << R"({"KyMaterialAsset": "Data/AssetLists/Materials.json",
                  "KyStaticModelAsset": "Data/AssetLists/StaticModels.json"})";
        // The list is written by hand with the buoy as its single model, so the temporary tree
        // needs no other model file.
        std::ofstream(root + "Data/AssetLists/StaticModels.json")
            << R"({"MarkerBuoy": {"File": "Data/Models/MarkerBuoy.json", "Buoy": "Default"}})";
        file.create()->init(root, "");
        factory.create();
        ASSERT_TRUE(factory->init(&registerModelTypes, "Full"));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        // The hook is global and outlives the fixture, which is why TearDown clears it.
        KyGfxSort::hooks().frameHandOff = &swapLightLists;
        draw.create();
        lights.create();
        entities.create();
        entities->init();
        const KyFastContainerData lines(readJson(kSampleTrackBuoysGlData / "Data/DBs/EntityFactoryDB.json"));
        entities->addDatabaseLines(lines.getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<KyStaticModelEntity>();
    }
    // This runs after a skipped or failed SetUp too. The hook goes first, then the components in
    // reverse order of creation, and the device closes after everything that draws with it.
    void TearDown() override {
        KyGfxSort::hooks().frameHandOff = nullptr;
        entities.reset();
        lights.reset();
        draw.reset();
        sort.reset();
        factory.reset();
        file.reset();
        closeDevice();
        // The root is still empty when SetUp was skipped before the directory was made.
        if (!root.empty()) fs::remove_all(root);
    }
    // The scene is cleared and the sorter's layer and viewport are chosen before the camera and
    // the draws are submitted; the frame is then submitted and flushed before the pixels are read
    // back. A failed read is fatal here but returns only from this method, so the caller has to
    // test for it.
    void drawFrame(const KyCamera& camera) {
        beginClearedScene(kClear);
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        draw->draw(KyGfxDrawParams(camera));
        sort->submitFrame();
        sort->flush();
        // Four bytes a pixel make 320 * 180 * 4 = 230400 bytes.
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Whether any pixel within `r` of the screen fraction (fx, fy) differs
    // from the cleared colour; rows are probed both ways up.
    bool covered(float fx, float fy, int r) const {
        // The fraction becomes a centre pixel: (0.1, 0.1) gives (32, 18), and a radius of 2 probes
        // columns 30 to 34 and rows 16 to 20, with their mirror rows 159 to 163.
        const int cx = int(fx * kWidth), cy = int(fy * kHeight);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                // Pixels off the frame are skipped. The bounds on y also keep the mirrored row
                // inside the buffer.
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                for (int row : {y, kHeight - 1 - y}) {
                    const uint8_t* p = &frame[(size_t(row) * kWidth + x) * 4];
                    if (p[0] != kClear.r || p[1] != kClear.g || p[2] != kClear.b) return true;
                }
            }
        return false;
    }

    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<Ky3dDrawManager> draw;
    KyScopedComponent<KyLightManager> lights;
    KyScopedComponent<KyEntityFactory> entities;
    std::vector<uint8_t> frame;
};
}  // namespace

TEST_F(SampleTrackBuoysGlTest, TheStartLineBuoysAreOnScreen) {
    if (IsSkipped()) return;
    KyProject* level = new KyProject();
    const KyFastContainerData levelData(readJson(kSampleTrackBuoysGlData / "Projects/Games/Sample_Race.kyprj"));
    ASSERT_TRUE(level->createRootEntity(levelData.getRoot(), "Games/Sample_Race", nullptr));
    level->initialize();

    // 30 m behind the middle of the start line (x 130 to 170 along y = 0),
    // at the buoys' height, looking along the course.
    KyCamera camera;
    camera.setProjection(1.0f, float(kWidth) / kHeight, 0.5f, 500.0f);
    // Eye and target share one height, so the view is level, and the buoys lie 20 m to either side
    // at a depth of 30 m. That leaves the middle of the picture between them.
    camera.setViewMatrix(KyVector3(150, -30, 0.3f), KyVector3(150, 0, 0.3f), KyVector3(0, 0, 1));
    drawFrame(camera);
    // Tested instead of returning, so that the level is still released below when the read-back
    // failed.
    if (!HasFatalFailure()) {
        for (const KyVector3& buoy : {KyVector3(130, 0, 0), KyVector3(170, 0, 0)}) {
            const KyVector3 s = camera.worldToScreen(buoy);
            // A buoy projected off the side would make the probe skip its pixels and report
            // nothing drawn, so the range is checked first.
            ASSERT_GT(s.x, 0.0f);
            ASSERT_LT(s.x, 1.0f);
            EXPECT_TRUE(covered(s.x, s.y, 1)) << "buoy at x " << buoy.x << " -> " << s.x << ", " << s.y;
        }
        // The radius is wider than for the buoys because here every probed pixel has to keep the
        // cleared colour.
        EXPECT_FALSE(covered(0.5f, 0.5f, 2)) << "open water between the buoys";
        EXPECT_FALSE(covered(0.1f, 0.1f, 2)) << "the sky above";
    }
    level->release();
    level->removeRef();
}
