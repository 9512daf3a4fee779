// A lit scene with cascaded shadows and HBAO on the OpenGL device, read back:
// a square caster above a ground receiver darkens the ground under it, and a
// screenshot of the same view writes a TGA whose pixels match the frame.
// The receiver's shader (test content) samples "gShadowMap" through
// "gShadowTextureMatrices", as scene shaders do through the composer's hook.
#include "KyComposerTestContent.h"
#include "KyShadowReceiverContent.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyEntity.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGlTestVideo.h"
#include "KyHbao.h"
#include "KyPipelineState.h"
#include "KyShaderProgram.h"
#include "KyShadowRenderer.h"
#include "KyVertexDeclaration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;

// The caster: a square at z = 2 that only casts, drawn with the engine's
// static shadow shader, whose one matrix is model x the cascade's crop (the
// model matrix is the identity here).
struct KyCasterDraw {
    KyMatrix crop;
    const KyShaderConstant* cropHandle;
    KyShaderProgram* program;
    KySquare square{1.5f, 2.0f};
};
class KyCaster : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyCaster() : KyEntity(0) {
        draw = addComponent(new Ky3dDrawComponent(this, false, true));
        draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& p) {
            KyGfxSort* sort = KyGfxSort::instance();
            auto* d = static_cast<KyCasterDraw*>(sort->allocateCommandData(sizeof(KyCasterDraw), 16));
            *d = KyCasterDraw{p.cascadeMatrices[0], cropHandle, program};
            sort->submitDrawCommand(KyGfxSortTranslucencyType::Opaque, material, nullptr, [](void* data) {
                const auto* c = static_cast<const KyCasterDraw*>(data);
                c->program->setConstantMatrix(c->cropHandle, c->crop);
                KyGfx::instance()->setCullMode(KyGfxCullMode::None);
                KyGfx::instance()->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, c->square.v);
            }, 0.0f);
        };
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    Ky3dDrawComponent* draw;
    KyGfxSortMaterial* material = nullptr;
    KyShaderProgram* program = nullptr;
    const KyShaderConstant* cropHandle = nullptr;
};
const KyTypeRecord KyCaster::kTypeRecord{"KyCaster", &KyEntity::kTypeRecord};

class KyComposerShadowGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("shadows", kWidth, kHeight);
        if (IsSkipped()) return;
        addReceiverShader(root.path);
        draw3d.create();
        services = std::make_unique<KyComposerTestServices>(root.path, kShadowSceneSettings);
        ASSERT_TRUE(services->ok);
        services->engine->removeWorldDrawer(&services->drawable);
        services->engine->addWorldDrawer(&receiver);
        KyGfxSort::materialHooks() = &hooks;

        KyShaderAsset* asset = services->factory->createAsset<KyShaderAsset>("Test/Receiver");
        ASSERT_NE(asset, nullptr);
        receiverPipeline = pipelineOf(asset->getProgram());
        services->factory->releaseAsset(asset);
        ASSERT_NE(receiverPipeline, nullptr);
        receiver.material = services->sort->createMaterial(receiverPipeline, KyGfxSortMaterialDesc());

        KyShaderProgram* shadow = services->util->getShadowShaderSet().getShaderProgram(false, false);
        ASSERT_NE(shadow, nullptr);
        casterPipeline = pipelineOf(shadow);
        ASSERT_NE(casterPipeline, nullptr);
        caster = std::make_unique<KyCaster>();
        caster->material = services->sort->createMaterial(casterPipeline, KyGfxSortMaterialDesc());
        caster->program = shadow;
        caster->cropHandle = shadow->getConstantByName("gMatrix");
        ASSERT_NE(caster->cropHandle, nullptr);
        caster->draw->updateVisibility(KyAabb(KyVector3(-1.5f, -1.5f, 1.9f), KyVector3(1.5f, 1.5f, 2.1f)));
        caster->draw->show();

        services->viewports->setViewportCount(1);
        KyCamera camera = services->viewports->getViewport(0).camera;
        camera.setProjection(1.0f, float(kWidth) / float(kHeight), 0.5f, 100.0f);
        camera.setViewMatrix(KyVector3(0, -8, 9), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
        camera.getGfxSettings().clearColor = KyColor(20, 40, 90, 255);
        services->viewports->setCamera(0, camera);
    }
    void TearDown() override {
        if (services) {
            KyGfxSortMaterial* casterMaterial = caster ? caster->material : nullptr;
            caster.reset();
            services->sort->flush();
            if (casterMaterial) services->sort->releaseMaterial(casterMaterial);
            services->sort->releaseMaterial(receiver.material);
            if (receiverPipeline) receiverPipeline->removeRef();
            if (casterPipeline) casterPipeline->removeRef();
            services->engine->removeWorldDrawer(&receiver);
        }
        KyGfxSort::materialHooks() = nullptr;
        services.reset();
        draw3d.reset();
        closeDevice();
    }
    std::vector<uint8_t> frame() {
        services->frame();
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels;
    }
    static KyColor at(const std::vector<uint8_t>& f, int x, int y) {
        const uint8_t* p = &f[(size_t(y) * kWidth + x) * 4];
        return KyColor(p[0], p[1], p[2], 255);
    }

    KyComposerTestRoot root;
    KyScopedComponent<Ky3dDrawManager> draw3d;
    std::unique_ptr<KyComposerTestServices> services;
    KyReceiver receiver;
    KyForwardingHooks hooks;
    std::unique_ptr<KyCaster> caster;
    KyPipelineState* receiverPipeline = nullptr;
    KyPipelineState* casterPipeline = nullptr;
};

TEST_F(KyComposerShadowGlTest, CasterDarkensTheGroundUnderItAndTheScreenShotMatchesTheFrame) {
    if (IsSkipped()) return;
    std::vector<uint8_t> f = frame();
    f = frame();
    ASSERT_NE(services->composer->getHbao(), nullptr);
    EXPECT_TRUE(services->composer->getHbao()->isEnabled()) << "one viewport with HBAO on";
    // The ground point under the caster, (0, 0, 0), is the centre of the view.
    const KyCamera& camera = services->viewports->getViewport(0).camera;
    auto pixelOf = [&](const KyVector3& world, int& x, int& y) {
        const KyVector3 s = camera.worldToScreen(world);
        x = int(s.x * kWidth);
        y = int(s.y * kHeight);
    };
    int sx, sy, lx, ly;
    pixelOf(KyVector3(0, 0, 0), sx, sy);
    pixelOf(KyVector3(5, 0, 0), lx, ly);
    ASSERT_TRUE(sx > 0 && sx < kWidth && sy > 0 && sy < kHeight) << sx << "," << sy;
    ASSERT_TRUE(lx > 0 && lx < kWidth && ly > 0 && ly < kHeight) << lx << "," << ly;
    const KyColor shadowed = at(f, sx, sy), lit = at(f, lx, ly);
    EXPECT_NEAR(lit.r, 230, 4) << "lit ground";
    EXPECT_NEAR(lit.g, 204, 4);
    EXPECT_NEAR(shadowed.r, 26, 4) << "ground in the caster's shadow";
    EXPECT_NEAR(shadowed.g, 26, 4);

    services->composer->takeScreenShot();
    const std::string path = services->composer->getLastScreenShotPath();
    ASSERT_FALSE(path.empty());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> tga((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(tga.size(), size_t(18 + kWidth * kHeight * 3));
    int worst = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* t = &tga[18 + (size_t(y) * kWidth + x) * 3];
            const KyColor c = at(f, x, y);
            worst = std::max({worst, std::abs(t[2] - c.r), std::abs(t[1] - c.g), std::abs(t[0] - c.b)});
        }
    }
    EXPECT_LE(worst, 2) << "screenshot pixels against the read-back frame";
    // Rows top first: the top row is sky (clear colour), the bottom row ground.
    EXPECT_EQ(tga[18 + 2], 20);
    EXPECT_EQ(tga[18 + 0], 90);
}

}  // namespace
