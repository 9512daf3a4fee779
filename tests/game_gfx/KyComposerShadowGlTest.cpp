// A lit scene with cascaded shadows and HBAO on the OpenGL device, read back:
// a square caster above a ground receiver darkens the ground under it, and a
// screenshot of the same view writes a TGA whose pixels match the frame.
// The receiver's shader (test content) samples "gShadowMap" through
// "gShadowTextureMatrices", as scene shaders do through the composer's hook.
#include "KyComposerTestContent.h"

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

const char* const kReceiverVertex = R"(#version 450 core
layout(std140, binding = 0) uniform ReceiverVertexConstants0 { mat4 gViewProjMatrix; };
layout(location = 0) in vec3 inPosition;
out vec3 vWorld;
void main() {
    vWorld = inPosition;
    gl_Position = gViewProjMatrix * vec4(inPosition, 1.0);
}
)";
const char* const kReceiverPixel = R"(#version 450 core
layout(std140, binding = 14) uniform ReceiverPixelConstants0 { mat4 gShadowTextureMatrices[4]; };
layout(binding = 3) uniform sampler2DArrayShadow gShadowMap;
in vec3 vWorld;
out vec4 outColor;
void main() {
    float lit = 1.0;
    for (int k = 0; k < 4; ++k) {
        vec4 p = gShadowTextureMatrices[k] * vec4(vWorld, 1.0);
        if (all(greaterThanEqual(p.xyz, vec3(0.0))) && all(lessThanEqual(p.xyz, vec3(1.0)))) {
            lit = texture(gShadowMap, vec4(p.xy, float(k), p.z - 0.002));
            break;
        }
    }
    outColor = vec4(mix(vec3(0.1, 0.1, 0.1), vec3(0.9, 0.8, 0.7), lit), 1.0);
}
)";
const char* const kReceiverAsset = R"({
  "Parameters": [], "VertexDeclaration": ["Position"],
  "Vertex": "Data/Shaders/Test/Receiver.vert", "Pixel": "Data/Shaders/Test/Receiver.frag",
  "VertexBuffers": [64], "PixelBuffers": [256],
  "Constants": [{"Name": "gViewProjMatrix", "Stage": 0, "Buffer": 0, "Offset": 0},
                {"Name": "gShadowTextureMatrices", "Stage": 1, "Buffer": 0, "Offset": 0}],
  "Samplers": [{"Name": "gShadowMap", "Slot": 3}]
})";

// Adds the receiver shader to a composer test root's content.
void addReceiverShader(const std::string& root) {
    std::filesystem::create_directories(root + "Data/Shaders/Test");
    std::ofstream(root + "Data/Shaders/Test/Receiver.vert") << kReceiverVertex;
    std::ofstream(root + "Data/Shaders/Test/Receiver.frag") << kReceiverPixel;
    std::ofstream(root + "Data/Shaders/Test/Receiver.json") << kReceiverAsset;
    const std::string list = root + "Data/AssetLists/Shaders.json";
    std::ifstream in(list);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(text.find_last_of('}'));
    text += ", \"Test/Receiver\": {\"File\": \"Data/Shaders/Test/Receiver.json\"}}";
    std::ofstream(list) << text;
}

KyPipelineState* pipelineOf(KyShaderProgram* program) {
    KyGfx* gfx = KyGfx::instance();
    KyVertexDeclarationParams layout;
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
    KyPipelineState* pipeline = declaration ? gfx->createPipelineState(program, declaration, KyPipelineStateParams{})
                                            : nullptr;
    if (declaration) declaration->removeRef();
    return pipeline;
}

// A flat square at height z, ±half around the origin, as a two-triangle strip.
struct KySquare {
    float v[12];
    KySquare(float half, float z)
        : v{-half, -half, z, half, -half, z, -half, half, z, half, half, z} {}
};

// The ground: one opaque square at z = 0 in every scene pass.
class KyReceiver : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t, Scope scope) override {
        if (params.flag || scope != Scope::All || !material) return;
        KyGfxSort* sort = KyGfxSort::instance();
        *static_cast<KySquare*>(sort->allocateCommandData(sizeof(KySquare), 16)) = KySquare(12.0f, 0.0f);
        sort->submitDrawCommand(KyGfxSortTranslucencyType::Opaque, material, nullptr, [](void* data) {
            KyGfx::instance()->setCullMode(KyGfxCullMode::None);
            KyGfx::instance()->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, data);
        }, 0.0f);
    }
    KyGfxSortMaterial* material = nullptr;
};

// The caster: a square at z = 2 that only casts, drawn with the engine's
// static shadow shader and the cascade's crop matrix.
struct KyCasterDraw {
    KyMatrix crop;
    const KyShaderConstant* cropHandle;
    const KyShaderConstant* modelHandle;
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
            *d = KyCasterDraw{p.cascadeMatrices[0], cropHandle, modelHandle, program};
            sort->submitDrawCommand(KyGfxSortTranslucencyType::Opaque, material, nullptr, [](void* data) {
                const auto* c = static_cast<const KyCasterDraw*>(data);
                c->program->setConstantMatrix(c->cropHandle, c->crop);
                c->program->setConstantMatrix(c->modelHandle, KyMatrix::kIdentity);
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
    const KyShaderConstant* modelHandle = nullptr;
};
const KyTypeRecord KyCaster::kTypeRecord{"KyCaster", &KyEntity::kTypeRecord};

// Forwards the queue's material hooks to the composer, as the program's wiring does.
class KyForwardingHooks : public KyGfxSortMaterialHooks {
public:
    void* createMaterialExtension(KyGfxSortMaterial& m, KyGfxSortMaterial::ExtensionDeleter& d) override {
        return KyGfxComposer::game()->createMaterialExtension(m, d);
    }
    void applyMaterialExtension(void* e, KyShaderProgram* p) override {
        KyGfxComposer::game()->applyMaterialExtension(e, p);
    }
    void onFrameSubmitted() override {}
};

const char* const kShadowSceneSettings = R"({"Parameters": [
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5, "Max": 1.0, "Step": 0.05},
    {"Name": "Composer/ShadowDetail", "Type": "Float", "Default": 1.0, "Min": 0.0, "Max": 1.0, "Step": 0.25},
    {"Name": "Composer/HalfScaleHBAO", "Type": "Bool", "Default": true},
    {"Name": "Effects/AntiAlias", "Type": "Bool", "Default": false},
    {"Name": "Effects/ColorCorrection", "Type": "Bool", "Default": true},
    {"Name": "Effects/HBAO", "Type": "Bool", "Default": true},
    {"Name": "Effects/RadialBlur", "Type": "Bool", "Default": true},
    {"Name": "Effects/SoftParticles", "Type": "Bool", "Default": false},
    {"Name": "Effects/UnderwaterBlur", "Type": "Bool", "Default": true},
    {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 2, "Step": 1},
    {"Name": "Water/Reflection", "Type": "Bool", "Default": false},
    {"Name": "Water/Refraction", "Type": "Bool", "Default": false}]})";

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
        caster->cropHandle = shadow->getConstantByName("gShadowCropMatrix");
        caster->modelHandle = shadow->getConstantByName("gModelMatrix");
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
