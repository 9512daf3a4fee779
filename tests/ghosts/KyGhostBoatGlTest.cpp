// A replayed boat drawn through the 3D draw manager on the OpenGL device and
// read back: with the followed boat far off it shows at full strength,
// 20 m away (fade distances 10 and 30) it shows at about half, inside the
// near distance it is gone, and the frame around it stays cleared. With KY_GHOST_BOAT_PNG set the far frame
// is written there.
#include "Ky3dDrawManager.h"
#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyDBAsset.h"
#include "KyFastContainerData.h"
#include "KyGenericDataAsset.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGhostBlob.h"
#include "KyGhostBoatEntity.h"
#include "KyGlTestVideo.h"
#include "KyMaterialAsset.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyStaticModelAsset.h"
#include "KyStaticModelInstance.h"
#include "KyTestPng.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Both sizes are used three times: for the device, for the camera's aspect ratio and for the
// read-back buffer, which comes to 160 x 120 x 4 = 76800 bytes.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

void registerGhostContentTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                          &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
    factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                          &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
    factory->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema, &KyGenericDataAsset::bake,
                          KyDBAsset::kVersion, true);
}

// Ten seconds parked at the origin, painted red.
std::vector<uint8_t> parkedBlob() {
    KyGhostBlob blob;
    blob.header.boat = "GlBoat";
    blob.header.driver = "Nobody";
    for (KyColor& c : blob.header.colors) c = KyColor{220, 30, 30, 255};
    // The three frames differ only in their time, so the pose is the same wherever the replay
    // clock stands and the draws can differ only through the followed boat's distance and the
    // playback state.
    for (float t : {0.0f, 5.0f, 10.0f}) {
        KyGhostFrame f;
        f.time = t;
        blob.frames.push_back(f);
    }
    KyArray<uint8_t> out;
    blob.write(out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

class GhostBoatGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("ghost boat", kWidth, kHeight);
        // Without a device the fixture skips, and the rest of the setup is left out. root is still
        // empty then, which TearDown checks before deleting anything.
        if (IsSkipped()) return;
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array rather
        // than a pointer to a literal.
        char pattern[] = "/tmp/kyghostglXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        // The shader, hull and material list come from the source tree. copy_file does not create
        // directories, so each parent is made first.
        for (const char* f : {"Data/Shaders/Model.json", "Data/Shaders/Glsl/Model.vert", "Data/Shaders/Glsl/Model.frag",
                              "Data/Models/TinyHull.json", "Data/AssetLists/Materials.json"}) {
            std::filesystem::create_directories(std::filesystem::path(root + f).parent_path());
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/" + f, root + f);
        }
        // The files lead to one another: GameInfo names the asset list, that names one list per
        // type, and those name the data files. Paths are relative to root, whose trailing slash
        // lets them be appended directly.
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyMaterialAsset": "Data/AssetLists/Materials.json",
            "KyStaticModelAsset": "Data/AssetLists/StaticModels.json", "KyDBAsset": "Data/AssetLists/DBs.json"})");
        write("Data/AssetLists/StaticModels.json",
              R"({"TinyHull": {"File": "Data/Models/TinyHull.json", "Hull": "Default"}})");
        write("Data/AssetLists/DBs.json", R"({"BoatDB": {"File": "Data/DBs/BoatDB.json"}})");
        // The far model from the first metre on, so the hull is what shows.
        write("Data/DBs/BoatDB.json", R"({"Default": {"Static Model Start Distance": 1, "Draw Distance": 500},
            "GlBoat": {"Static Model": "TinyHull"}})");
        // Files come before the factory, and the sort before the draw manager. TearDown takes them
        // down in the opposite order and closes the device after them.
        file.create();
        file->init(root, "");
        factory.create();
        ASSERT_TRUE(factory->init(&registerGhostContentTypes, "Full"));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        drawManager.create();
        camera.setProjection(0.8f, float(kWidth) / kHeight, 0.1f, 100.0f);
        // The eye is about 8.2 m from the origin (the root of 64 + 4) and looks straight at it, so
        // the parked hull covers the middle pixel. That distance also lies between the table's
        // start distance of 1 and draw distance of 500.
        camera.setViewMatrix(KyVector3(0, -8, 2), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    }
    // Runs after a skipped or failed SetUp too, so a member may never have been created and root
    // may be empty.
    void TearDown() override {
        drawManager.reset();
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
    // Places the followed boat `distance` metres off, runs the build tick
    // and draws one frame.
    void drawWithFollowedAt(KyGhostBoatEntity& ghost, float distance) {
        // The ghost stands at the origin, so this x is the whole distance between the two boats.
        const KyVector3 followed(distance, 0, 0);
        ghost.setFollowedPosition(&followed);
        ghost.advance(1.0f / 30.0f);
        ghost.tickBuild(1.0f / 30.0f);
        // Cleared to black, so a red value in the frame comes from the hull and its fade can be
        // read straight from the pixel.
        beginClearedScene(KyColor{0, 0, 0, 255});
        // The sort's layer, viewport and camera are set before the draw manager draws, and the
        // frame is submitted and flushed before it is read back.
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        drawManager->draw(KyGfxDrawParams(camera));
        sort->submitFrame();
        sort->flush();
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        // A failed assertion leaves only this helper, which is why the test looks at
        // HasFatalFailure after each call.
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    Rgb pixel(int x, int y) const {
        // Rows follow one another at four bytes a pixel: the middle (80, 60) starts at (60 x 160 +
        // 80) x 4 = 38720. The fourth byte, alpha, is dropped.
        const uint8_t* p = &frame[(size_t(y) * kWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyCamera camera;
    std::vector<uint8_t> frame;
};
}  // namespace

TEST_F(GhostBoatGlTest, ShowsFarOffFadesNearTheFollowedBoatAndVanishesInside) {
    if (IsSkipped()) return;
    const std::vector<uint8_t> bytes = parkedBlob();
    auto* ghost = new KyGhostBoatEntity(bytes.data(), bytes.size());
    // Strength runs linearly between the two distances: (20 - 10) / (30 - 10) = 0.5 at 20 m, held
    // at 1 from 30 m outwards and at 0 from 10 m inwards.
    const KyFastContainerData data(parse(R"({"NearFadeDist": 10, "FarFadeDist": 30})"));
    ghost->load(data.getRoot());
    ghost->postLoad();
    ASSERT_NE(ghost->getBoatModels().getStaticModel().sceneAt(0.0f), nullptr) << "the hull from the boat table";
    ghost->startPlayback(false, true);

    drawWithFollowedAt(*ghost, 100.0f);
    if (HasFatalFailure()) return;
    // Kept as the reference that the half-faded pixel is measured against below.
    const Rgb far = pixel(kWidth / 2, kHeight / 2);
    EXPECT_FLOAT_EQ(ghost->getAlpha(), 1.0f);
    EXPECT_EQ(ghost->getLastDrawn(), 2) << "the far model";
    EXPECT_GT(far.r, 40) << "the hull covers the middle";
    EXPECT_EQ(pixel(2, 2), (Rgb{0, 0, 0})) << "the corner shows the cleared frame";
    // Written before the next draw, which reuses the same frame buffer.
    if (const char* path = std::getenv("KY_GHOST_BOAT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(path, frame.data(), kWidth, kHeight));

    drawWithFollowedAt(*ghost, 20.0f);
    if (HasFatalFailure()) return;
    const Rgb half = pixel(kWidth / 2, kHeight / 2);
    EXPECT_FLOAT_EQ(ghost->getAlpha(), 0.5f);
    EXPECT_FALSE(ghost->castsShadow());
    // Half the colour over black, twice where the far side shows through
    // (nothing is culled): between a third and four fifths of the far value.
    EXPECT_GT(int(half.r), int(far.r) / 3) << far << " -> " << half;
    // With a far value of 90 the limits are 30 and 72: one half-strength layer gives 45, and two
    // on top of each other give about 67.
    EXPECT_LT(int(half.r), int(far.r) * 4 / 5) << far << " -> " << half;

    drawWithFollowedAt(*ghost, 5.0f);
    if (HasFatalFailure()) return;
    EXPECT_FLOAT_EQ(ghost->getAlpha(), 0.0f);
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgb{0, 0, 0})) << "gone inside the near distance";

    // Drawn again at 100 m, where the fade alone would give full strength, so a black middle can
    // only come from the stop.
    ghost->stopPlayback();
    drawWithFollowedAt(*ghost, 100.0f);
    if (HasFatalFailure()) return;
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgb{0, 0, 0})) << "a stopped ghost is not drawn";
    ghost->preRelease();
    ghost->removeRef();
}
