// The flat course's scene-lit deck on the OpenGL device, read back: after the
// level bake, the deck's vertices that the canopy hides from the sun come out
// darker than the ones that see it, because the model shader reads the baked
// colours as its second stream. The camera sits under the canopy looking
// straight down at the deck. With KY_FLAT_COURSE_LIT_PNG set the frame is
// written there.
#include "KyReadRest.h"
#include "Ky3dDrawManager.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "KyAmbientLightEntity.h"
#include "KyBinaryDataWriter.h"
#include "KyCamera.h"
#include "KyDirectionalLightEntity.h"
#include "KyDynamicLightEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGfxStaticScene.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlTestVideo.h"
#include "KyJsonReader.h"
#include "KyLightManager.h"
#include "KyModelContentFixture.h"
#include "KyOnProjectInitializedEntity.h"
#include "KyScriptGroupEntity.h"
#include "KyStaticModelEntity.h"
#include "KyTestContentRoot.h"
#include "KyTestPng.h"
#include "KyVertexBuffer.h"
#include "KyVertexColorComponent.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
constexpr int kLitWidth = 192;
constexpr int kLitHeight = 192;

// Failures are recorded with EXPECT, so reading goes on and the caller gets a non-null container
// even when the file was missing or didn't parse.
std::unique_ptr<KyFastContainerData> readLitSourceJson(const char* path) {
    std::ifstream in(std::filesystem::path(KY_SOURCE_DIR) / "data" / path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path << ": " << reader.getErrorText();
    return std::make_unique<KyFastContainerData>(doc);
}

// Installed as the sort's frameHandOff hook. The instance check lets the hook run when no light
// manager exists.
void swapLitLightLists() {
    if (KyLightManager* lights = KyLightManager::instance()) lights->swapBuffers();
}

class KyFlatCourseLitGlTest : public KyGlTestFixture {
protected:
    // Each manager is created before the ones that are set up on top of it, and TearDown releases
    // them in the reverse order. openDevice may skip the test, and a skip only leaves openDevice
    // itself, so it has to be checked here before anything touches the device.
    void SetUp() override {
        openDevice("flat course lit", kLitWidth, kLitHeight);
        if (IsSkipped()) return;
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        KyGfxSort::hooks().frameHandOff = &swapLitLightLists;
        drawManager.create();
        lights.create();
        ASSERT_FALSE(content.path().empty());
        file.create();
        file->init(content.path(), "");
        factory.create();
        ASSERT_TRUE(factory->init(&KyModelContent::registerModelTypes, "Full"));
        util.create();
        ASSERT_TRUE(util->init());
        entities.create();
        entities->init();
        database = readLitSourceJson("Data/DBs/EntityFactoryDB.json");
        entities->addDatabaseLines(database->getRoot());
        entities->registerCreateFunction("KyScriptGroupEntity", &KyScriptGroupEntity::create);
        // The registration wants a function that takes the type name; this create() takes none, so
        // the lambda drops the argument.
        entities->registerCreateFunction("KyOnProjectInitializedEntity",
                                         [](const char*) { return KyOnProjectInitializedEntity::create(); });
        entities->registerType<KyAmbientLightEntity>();
        entities->registerType<KyDirectionalLightEntity>();
        entities->registerType<KyDynamicLightEntity>();
        entities->registerType<KyStaticModelEntity>();
        project = readLitSourceJson("Projects/Sandbox/FlatCourse.kyprj");
    }
    // Also runs after a skip or a failed SetUp, when level is still null. The level goes first,
    // while the managers its components registered with still exist. The hook is cleared before
    // the light manager goes, and the device closes last.
    void TearDown() override {
        if (level) {
            level->preRelease();
            level->removeRef();
            level = nullptr;
        }
        KyGfxSort::hooks().frameHandOff = nullptr;
        entities.reset();
        util.reset();
        factory.reset();
        file.reset();
        lights.reset();
        drawManager.reset();
        sort.reset();
        closeDevice();
    }
    // Loads the course without blobs and bakes every component, as the
    // content build does: the colour components keep what they baked.
    void loadAndBake() {
        // The ASSERT below leaves only this function, so the caller has to check HasFatalFailure
        // before using level.
        const KyFastContainer data = project->getRoot()["RootEntity"];
        level = entities->createEntity(data["type"].asCString());
        ASSERT_NE(level, nullptr);
        level->setName("Root");
        level->load(data["data"]);
        level->finishLoad(nullptr, 0x811c9dc5u);
        level->postLoad();
        bake(level);
    }
    // Walks the tree parent first. What the writer collects is thrown away with the local array;
    // the bake is run only for the state each component keeps.
    static void bake(KyEntity* entity) {
        for (KyComponent* c : entity->getComponents()) {
            KyArray<uint8_t> out;
            KyBinaryDataWriter writer(&out);
            c->onBake(writer);
        }
        for (KyEntity* child : entity->getChildren()) bake(child);
    }
    // Searches the level's direct children only and returns null when none has the name. The level
    // must be loaded first.
    KyEntity* child(const char* name) const {
        for (KyEntity* c : level->getChildren())
            if (c->getName() == name) return c;
        return nullptr;
    }
    // The view's state is set before the camera and the draws are submitted, and the pixels are
    // read only after submitFrame and flush. A failed read is a fatal failure for the caller to
    // check.
    void drawFrame(const KyCamera& camera) {
        beginClearedScene(KyColor{0, 0, 0, 255});
        gfx->setCullMode(KyGfxCullMode::Back);
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        drawManager->draw(KyGfxDrawParams(camera));
        sort->submitFrame();
        sort->flush();
        // Four bytes a pixel: 192 * 192 * 4 = 147456 bytes, zeroed so no earlier frame shows
        // through.
        frame.assign(size_t(kLitWidth) * kLitHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // The pixel under a world point through the camera's view-projection;
    // the back buffer reads back with the top of the view first.
    Rgb pixelAt(const KyCamera& camera, const KyVector3& p) const {
        // The point must be in front of the camera, since the result is divided by w. After the
        // divide, x = 0 gives (0 + 1) * 0.5 * 192 = 96, the middle column, while x = 1 gives 192
        // and is clamped to 191. Y is turned over, so y = 1 lands on row 0.
        const KyVector4 c = camera.getViewProjection().transform(KyVector4(p.x, p.y, p.z, 1.0f));
        const int x = std::clamp(int((c.x / c.w + 1.0f) * 0.5f * kLitWidth), 0, kLitWidth - 1);
        const int y = std::clamp(int((1.0f - c.y / c.w) * 0.5f * kLitHeight), 0, kLitHeight - 1);
        const uint8_t* px = &frame[(size_t(y) * kLitWidth + x) * 4];
        return Rgb{px[0], px[1], px[2]};
    }

    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyScopedComponent<KyLightManager> lights;
    KyTestContentRoot content{"kyflatlitgl", {{"KyMaterialAsset", "Materials.json", "Data/Shaders"},
                                              {"KyStaticModelAsset", "StaticModels.json", "Data/Models"}}};
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxUtil> util;
    KyScopedComponent<KyEntityFactory> entities;
    std::unique_ptr<KyFastContainerData> database;
    std::unique_ptr<KyFastContainerData> project;
    // Holds a reference that TearDown gives back with removeRef.
    KyEntity* level = nullptr;
    std::vector<uint8_t> frame;
};
}  // namespace

TEST_F(KyFlatCourseLitGlTest, ADeckVertexTheCanopyHidesFromTheSunDrawsDarkerThanOneInTheSun) {
    if (IsSkipped()) return;
    loadAndBake();
    if (HasFatalFailure()) return;
    KyEntity* deck = child("Deck");
    ASSERT_NE(deck, nullptr);
    const KyVertexColorComponent* colors = deck->getComponent<KyVertexColorComponent>();
    ASSERT_NE(colors, nullptr);
    // One colour buffer to match the single mesh asserted below, so the two can be compared vertex
    // by vertex.
    ASSERT_EQ(colors->getBufferCount(0), 1);
    const KyGfxScene* scene = deck->getComponent<Ky3dDrawStaticModelComponent>()->getInstance().slots[0].scene;
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getMeshes().size(), 1u);
    const KyGfxSceneMesh& mesh = scene->getMeshes()[0];
    const KyVertexBuffer* baked = colors->getBuffer(0, 0);
    // A baked colour takes 4 bytes, so both sides are vertex counts. They must agree because the
    // loop below uses one index for both buffers.
    ASSERT_EQ(baked->getSize() / 4, mesh.vertexBuffer->getSize() / uint32_t(mesh.stride));

    KyCamera camera;
    camera.setProjection(1.7f, 1.0f, 0.1f, 100.0f);
    // The view runs straight down Z, so Z can't serve as the up vector; Y does.
    camera.setViewMatrix(KyVector3(0, 6, 3.6f), KyVector3(0, 6, 0), KyVector3(0, 1, 0));
    drawFrame(camera);
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_FLAT_COURSE_LIT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(path, frame.data(), kLitWidth, kLitHeight));

    // The top face's inner vertices (the deck sits at y + 6); blue is the
    // channel the lamp adds least to, so the sun decides it.
    int darkestLit = 255, brightestShaded = -1, litCount = 0, shadedCount = 0;
    const uint8_t* vertices = mesh.vertexBuffer->getCpuData();
    for (uint32_t v = 0; v < baked->getSize() / 4; ++v) {
        float p[3];
        // The position is the first three floats of each vertex; stepping by the mesh's stride
        // passes over the rest.
        std::memcpy(p, vertices + size_t(v) * size_t(mesh.stride), sizeof(p));
        // Keeps the top face at z = 0.25 and drops vertices more than 2.5 from the centre in x or
        // y.
        if (std::fabs(p[2] - 0.25f) > 1e-4f || std::fabs(p[0]) > 2.5f || std::fabs(p[1]) > 2.5f) continue;
        const Rgb seen = pixelAt(camera, KyVector3(p[0], p[1] + 6.0f, p[2]));
        // The fourth byte of the baked colour sorts the vertex: zero counts as hidden from the
        // sun, anything else as lit.
        if (baked->getCpuData()[v * 4 + 3] == 0) {
            brightestShaded = std::max(brightestShaded, int(seen.b));
            ++shadedCount;
        } else {
            darkestLit = std::min(darkestLit, int(seen.b));
            ++litCount;
        }
    }
    // Without a sample of each kind the comparison below would only test the start values.
    ASSERT_GT(shadedCount, 0);
    ASSERT_GT(litCount, 0);
    // The frame is cleared to black, so a zero here would mean that no deck was drawn at those
    // pixels.
    EXPECT_GT(brightestShaded, 0) << "the deck is drawn where the shaded vertices are";
    // Compares the extremes, so each lit vertex must beat each shaded one by more than 20: with a
    // brightest shaded blue of 60, the darkest lit must be at least 81.
    EXPECT_LT(brightestShaded + 20, darkestLit);
}
