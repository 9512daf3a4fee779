// A foliage quad in a shadowed scene on the OpenGL device, read back: the
// quad shows its texture upright (the picture's bottom rows at its foot),
// its cut-out texels leave the sky behind them, and its light-facing shadow
// quad darkens the ground beside it while the ground on the other side stays
// lit. The ground is the shadow tests' receiver.
#include "KyComposerTestContent.h"
#include "KyShadowReceiverContent.h"

#include "Ky3dDrawManager.h"
#include "KyFastContainerData.h"
#include "KyFoliageEntity.h"
#include "KyFoliageManager.h"
#include "KyGlTestVideo.h"
#include "KyLightManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFoliageGlWidth = 160;
constexpr int kFoliageGlHeight = 120;

// A 4 x 8 picture, rows bottom first: two rows of red, two of green, then
// four clear rows (alpha 0) that the quad must cut out.
void writeFoliageTestTexture(const std::string& root) {
    std::filesystem::create_directories(root + "Data/Textures/Test");
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 4;
    tga[14] = 8;
    tga[16] = 32;
    tga[17] = 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool red = y < 2, green = y >= 2 && y < 4;
            tga += char(0);                      // blue
            tga += char(green ? 255 : 0);        // green
            tga += char(red ? 255 : 0);          // red
            tga += char(y < 4 ? 255 : 0);        // alpha
        }
    }
    std::ofstream(root + "Data/Textures/Test/FoliageQuad.tga", std::ios::binary) << tga;
    std::ofstream(root + "Data/AssetLists/Textures.json")
        << R"({"Test/FoliageQuad": {"File": "Data/Textures/Test/FoliageQuad.tga"}})";
    std::ofstream(root + "Data/AssetLists/Assets.json")
        << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyTextureAsset": "Data/AssetLists/Textures.json"})";
}

void registerFoliageGlTypes() {
    kyComposerTestRegisterShaders();
    KyAssetFactory::instance()->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema,
                                             &KyTextureAsset::bake, KyTextureAsset::kVersion, true);
}

// The 3D draw manager's entities in every full scene pass, as the program's
// wiring adds them.
class KyFoliageGlModelDrawer final : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) override {
        if (scope != Scope::All) return;
        KyGfxDrawParams view = params;
        view.second = int32_t(zoneMask);
        if (Ky3dDrawManager* models = Ky3dDrawManager::instance()) models->draw(view);
    }
};

class KyFoliageShadowGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("foliage", kFoliageGlWidth, kFoliageGlHeight);
        if (IsSkipped()) return;
        addReceiverShader(root.path);
        writeFoliageTestTexture(root.path);
        draw3d.create();
        lights.create();
        // The sun from -X, 53 degrees up: shadows fall towards +X.
        lights->directionalLight.direction = KyVector3(0.6f, 0.0f, -0.8f);
        services = std::make_unique<KyComposerTestServices>(root.path, kShadowSceneSettings, &registerFoliageGlTypes);
        ASSERT_TRUE(services->ok);
        services->engine->removeWorldDrawer(&services->drawable);
        services->engine->addWorldDrawer(&receiver);
        services->engine->addWorldDrawer(&models);
        KyGfxSort::materialHooks() = &hooks;
        foliage.create();
        ASSERT_TRUE(foliage->init());
        ASSERT_TRUE(foliage->getShadowPipeline().isLoaded());

        KyShaderAsset* asset = services->factory->createAsset<KyShaderAsset>("Test/Receiver");
        ASSERT_NE(asset, nullptr);
        receiverPipeline = pipelineOf(asset->getProgram());
        services->factory->releaseAsset(asset);
        ASSERT_NE(receiverPipeline, nullptr);
        receiver.material = services->sort->createMaterial(receiverPipeline, KyGfxSortMaterialDesc());

        // A 2 m wide, 3 m tall quad standing on the origin, casting shadows.
        KyJsonContainer doc;
        KyJsonReader reader;
        // V0 1 and V1 0: the picture's bottom row at the quad's foot (texture
        // coordinates run from the picture's top row down).
        ASSERT_TRUE(reader.loadFromString(doc, R"({"Properties": {"Texture Asset": "Test/FoliageQuad",
            "V0": 1, "V1": 0, "Manual Color": true, "Color": {"R": 255, "G": 255, "B": 255, "A": 255}},
            "Components": {"KyTransformComponent": {"Properties": {"Scale": {"X": 1, "Y": 1, "Z": 1.5}}},
                           "Ky3dDrawComponent": {"Properties": {"Shadow": true}}}})"));
        const KyFastContainerData block(doc);
        quad = new KyFoliageEntity();
        quad->setName("Reed");
        quad->load(block.getRoot());
        quad->finishLoad(nullptr, 0x811c9dc5u);
        quad->postLoad();
        ASSERT_NE(quad->getBucket(), nullptr);

        services->viewports->setViewportCount(1);
        KyCamera camera = services->viewports->getViewport(0).camera;
        camera.setProjection(1.0f, float(kFoliageGlWidth) / float(kFoliageGlHeight), 0.5f, 100.0f);
        camera.setViewMatrix(KyVector3(0, -9, 4), KyVector3(0, 0, 1.2f), KyVector3(0, 0, 1));
        camera.getGfxSettings().clearColor = KyColor(20, 40, 90, 255);
        services->viewports->setCamera(0, camera);
    }
    void TearDown() override {
        if (quad) {
            quad->preRelease();
            quad->removeRef();
        }
        quad = nullptr;
        foliage.reset();
        if (services) {
            services->sort->flush();
            services->sort->releaseMaterial(receiver.material);
            if (receiverPipeline) receiverPipeline->removeRef();
            services->engine->removeWorldDrawer(&receiver);
            services->engine->removeWorldDrawer(&models);
        }
        KyGfxSort::materialHooks() = nullptr;
        services.reset();
        lights.reset();
        draw3d.reset();
        closeDevice();
    }
    std::vector<uint8_t> frame() {
        services->frame();
        std::vector<uint8_t> pixels(size_t(kFoliageGlWidth) * kFoliageGlHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels;
    }
    KyColor at(const std::vector<uint8_t>& f, const KyVector3& world) const {
        const KyVector3 s = services->viewports->getViewport(0).camera.worldToScreen(world);
        const int x = int(s.x * kFoliageGlWidth), y = int(s.y * kFoliageGlHeight);
        EXPECT_TRUE(x > 0 && x < kFoliageGlWidth && y > 0 && y < kFoliageGlHeight) << x << "," << y;
        if (!(x > 0 && x < kFoliageGlWidth && y > 0 && y < kFoliageGlHeight)) return KyColor();
        const uint8_t* p = &f[(size_t(y) * kFoliageGlWidth + x) * 4];
        return KyColor(p[0], p[1], p[2], 255);
    }

    KyComposerTestRoot root;
    KyScopedComponent<Ky3dDrawManager> draw3d;
    KyScopedComponent<KyLightManager> lights;
    std::unique_ptr<KyComposerTestServices> services;
    KyScopedComponent<KyFoliageManager> foliage;
    KyReceiver receiver;
    KyFoliageGlModelDrawer models;
    KyForwardingHooks hooks;
    KyPipelineState* receiverPipeline = nullptr;
    KyFoliageEntity* quad = nullptr;
};

TEST_F(KyFoliageShadowGlTest, QuadShowsItsTexelsAndCastsItsShadowOnTheGround) {
    if (IsSkipped()) return;
    std::vector<uint8_t> f = frame();
    f = frame();  // the shadow orientation is the one the previous pass built
    const KyColor foot = at(f, KyVector3(0, 0, 0.4f));
    const KyColor middle = at(f, KyVector3(0, 0, 1.1f));
    const KyColor cutOut = at(f, KyVector3(0, 0, 2.6f));
    EXPECT_GT(foot.r, 200) << "the picture's bottom rows at the quad's foot";
    EXPECT_LT(foot.g, 60);
    EXPECT_GT(middle.g, 200);
    EXPECT_LT(middle.r, 60);
    EXPECT_NEAR(cutOut.r, 20, 6) << "clear texels are cut out: the sky shows";
    EXPECT_NEAR(cutOut.b, 90, 6);

    // The light-facing quad leans towards the light's travel; its opaque
    // lower half shadows the ground from the foot to x 1.875, and the far
    // side stays lit.
    const KyColor shadowed = at(f, KyVector3(1.4f, 0.0f, 0.0f));
    const KyColor lit = at(f, KyVector3(-2.5f, 0.0f, 0.0f));
    EXPECT_NEAR(lit.r, 230, 6) << "lit ground";
    EXPECT_NEAR(shadowed.r, 26, 6) << "ground in the quad's shadow";
    EXPECT_EQ(foliage->getShadowBuckets().size(), 1u);
}

}  // namespace
