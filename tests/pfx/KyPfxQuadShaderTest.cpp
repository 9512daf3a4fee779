// The quad renderer on the recording device with data/'s particle shaders:
// its start-up, what one command draws, the near fade and the drawn count,
// and the vertices of one quad (flip-book cell, stretch, colour bytes).
#include "KyReadRest.h"
#include "KyAssetFactory.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyNullGfx.h"
#include "KyPfxQuadPattern.h"
#include "KyPfxQuadShader.h"
#include "KyPfxQuadTestFixture.h"
#include "KyPosixFile.h"
#include "KyShaderAsset.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {
void registerPfxShaderType() {
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

// Pixel constants of the quad shaders (see Data/Shaders/Pfx/Quad.json).
constexpr size_t kPfxSoftnessEnabledOffset = 28;
}  // namespace

class KyPfxQuadShaderTest : public KyPfxQuadTestFixture {
protected:
    // The recording device, the render queue drawing inline and a factory
    // over a copy of data/'s shaders, in which `broken` (when given) names a
    // flavour whose description lacks "gColorTexture"; then the particle
    // component as in the other tests.
    void SetUp() override { start(nullptr); }
    void TearDown() override { stop(); }

    void start(const char* broken) {
        char pattern[] = "/tmp/kypfxquadshaderXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        namespace fs = std::filesystem;
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(m_root + "Data/AssetLists");
        fs::copy(data / "Data/Shaders", m_root + "Data/Shaders", fs::copy_options::recursive);
        std::ifstream in(data / "Data/AssetLists/Shaders.json");
        std::string list = kyReadRest(in);
        if (broken) {
            std::ifstream quadIn(data / "Data/Shaders/Pfx/Quad.json");
            std::string quad = kyReadRest(quadIn);
            const std::string sampler = R"({"Name": "gColorTexture", "Slot": 0},)";
            const size_t at = quad.find(sampler);
            ASSERT_NE(at, std::string::npos);
            quad.erase(at, sampler.size());
            write("Data/Shaders/Pfx/Broken.json", quad);
            const std::string entry = std::string("\"") + broken + R"(": {"File": "Data/Shaders/Pfx/Quad.json")";
            const size_t e = list.find(entry);
            ASSERT_NE(e, std::string::npos) << broken;
            list.replace(e, entry.size(), std::string("\"") + broken + R"(": {"File": "Data/Shaders/Pfx/Broken.json")");
        }
        write("Data/AssetLists/Shaders.json", list);
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyShaderAsset": "Data/AssetLists/Shaders.json"})");
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
        m_file.create();
        m_file->init(m_root, "");
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerPfxShaderType, "Full"));
        m_util.create();
        ASSERT_TRUE(m_util->init());
        if (!broken) KyPfxQuadTestFixture::SetUp();
    }
    void stop() {
        if (m_pfx) KyPfxQuadTestFixture::TearDown();
        m_pfx = nullptr;
        m_util.reset();
        m_factory.reset();
        m_sort.reset();
        m_file.reset();
        m_gfx.reset();
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
        m_root.clear();
    }
    void write(const std::string& path, const std::string& text) {
        std::ofstream(m_root + path, std::ios::binary) << text;
    }

    // The camera of the viewport: 10 m in front of the origin, looking along +Y.
    KyCamera camera() const { return m_viewports->getViewport(0).camera; }
    // Queues the instance's draw and runs the frame; the recorded draws.
    const std::vector<KyNullGfx::Draw>& drawFrame(KyPfxSystemInstance& s) {
        m_gfx->clearRecording();
        const KyCamera view = camera();
        m_sort->submitCamera(view, 0);
        s.draw(KyGfxDrawParams(view));
        m_sort->submitFrame();
        m_sort->flush();
        return m_gfx->getDraws();
    }
    // `count` quads of `properties` at y (metres along the view from the
    // camera at y -10), the newest last in `ys`.
    KyPfxSystemInstance* quadsAt(const std::string& properties, const std::vector<float>& ys) {
        KyPfxSystemInstance* s = make(quadPattern(properties, ""));
        if (!s) return nullptr;
        s->start();
        for (float y : ys) {
            auto* p = static_cast<KyPfxQuadParticle*>(pattern(*s).createParticle());
            if (!p) break;
            p->lifespan = 10.0f;
            p->position = KyVector3(0.0f, y, 0.0f);
        }
        return s;
    }

    std::string m_root;
    std::unique_ptr<KyNullGfx> m_gfx;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<KyAssetFactory> m_factory;
    KyScopedComponent<KyGfxUtil> m_util;
};

TEST_F(KyPfxQuadShaderTest, StartsWithEveryFlavourAndFailsWhenOneLacksItsColourTexture) {
    const KyPfxQuadShader& shader = m_pfx->getQuadShader();
    for (int i = 0; i < KyPfxQuadShader::kFlavourCount; ++i) {
        const KyPfxQuadShader::Flavour& f = shader.getFlavour(i);
        EXPECT_TRUE(f.materials[0] && f.materials[1]) << KyPfxQuadShader::kFlavourAssets[i];
        EXPECT_EQ(f.colorTexture, 0) << KyPfxQuadShader::kFlavourAssets[i];
        EXPECT_EQ(f.clipThreshold != nullptr, i >= 4) << KyPfxQuadShader::kFlavourAssets[i];
        EXPECT_EQ(f.tileTexture >= 0, (i & 2) != 0) << KyPfxQuadShader::kFlavourAssets[i];
        EXPECT_NE(f.softnessEnabled, nullptr) << KyPfxQuadShader::kFlavourAssets[i];
        // The hard twin: the same switches without the soft edge's constants.
        const KyPfxQuadShader::Flavour& h = shader.getHardFlavour(i);
        EXPECT_TRUE(h.materials[0] && h.materials[1]) << KyPfxQuadShader::kHardFlavourAssets[i];
        EXPECT_EQ(h.colorTexture, 0) << KyPfxQuadShader::kHardFlavourAssets[i];
        EXPECT_EQ(h.clipThreshold != nullptr, i >= 4) << KyPfxQuadShader::kHardFlavourAssets[i];
        EXPECT_EQ(h.tileTexture >= 0, (i & 2) != 0) << KyPfxQuadShader::kHardFlavourAssets[i];
        EXPECT_EQ(h.softnessEnabled, nullptr) << KyPfxQuadShader::kHardFlavourAssets[i];
        EXPECT_EQ(h.depthTexture, -1) << KyPfxQuadShader::kHardFlavourAssets[i];
    }
    stop();
    start("Pfx/Quad/ClipFog");
    KyPfx* pfx = KyPfx::create();
    EXPECT_FALSE(pfx->init());
    EXPECT_FALSE(pfx->getQuadShader().isLoaded()) << "no flavour is left half made";
    pfx->release();
    pfx->resetInstance();
    delete pfx;
}

// One additive command per instance: 2,048 quads at most, the newest; none
// at all when every particle is nearer than "Near Fade Min".
TEST_F(KyPfxQuadShaderTest, ACommandDrawsTheNewest2048QuadsAndNoneWhenAllAreTooNear) {
    std::vector<float> ys(3000);
    for (size_t i = 0; i < ys.size(); ++i) ys[i] = float(i) * 0.01f;  // 10 to 40 m away, the newest farthest
    KyPfxSystemInstance* s = quadsAt("", ys);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(pattern(*s).getParticleCount(), 3000);
    const auto& draws = drawFrame(*s);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 4u * 2048u);
    EXPECT_EQ(draws[0].primitiveCount, 2u * 2048u);
    ASSERT_EQ(draws[0].vertexData.size(), 4u * 2048u * KyPfxQuadShader::kVertexBytes);
    KyPfxQuadShader::Vertex first;
    std::memcpy(&first, draws[0].vertexData.data(), sizeof first);
    EXPECT_NEAR(first.y, ys.back(), 1e-4f) << "the newest particle comes first";
    m_pfx->releaseSystemInstance(s);
    m_pfx->removeEffectGroup("G");

    s = quadsAt("", {-9.0f, -8.5f, -12.0f});  // 1 m, 1.5 m and behind the camera
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(drawFrame(*s).empty());
    EXPECT_EQ(m_sort->getSubmitEntryCount(), 0);
    m_pfx->releaseSystemInstance(s);
}

// With the defaults (2 and 4 m) a particle 3 m in front of the camera is
// drawn at half its alpha; nearer than 2 m it is left out, past 4 m whole.
TEST_F(KyPfxQuadShaderTest, TheNearFadeRampsAlphaBetweenItsTwoDistances) {
    KyPfxSystemInstance* s = quadsAt("", {-7.0f, -5.0f, -8.5f});
    ASSERT_NE(s, nullptr);
    KyPfxQuadParticle copies[4];
    ASSERT_EQ(KyPfxQuadShader::collect(camera(), pattern(*s), copies, 4), 2);
    EXPECT_FLOAT_EQ(copies[0].color.w, 1.0f) << "5 m away";
    EXPECT_FLOAT_EQ(copies[1].color.w, 0.5f) << "3 m away";
    const auto& draws = drawFrame(*s);
    ASSERT_EQ(draws.size(), 1u);
    KyPfxQuadShader::Vertex v[8];
    ASSERT_EQ(draws[0].vertexData.size(), sizeof v);
    std::memcpy(v, draws[0].vertexData.data(), sizeof v);
    EXPECT_EQ(v[0].a, 255);
    EXPECT_EQ(v[4].a, 128) << "0.5 × 255 + 0.5, truncated";
    m_pfx->releaseSystemInstance(s);
}

// Quads that are not soft ("UI" sorting, or soft particles off) draw with
// their flavour's hard twin; with the twins switched off, with the flavour
// and its softness constant cleared.
TEST_F(KyPfxQuadShaderTest, UiSortingIsNeverSoft) {
    KyPfxSystemInstance* s = quadsAt(R"("Sorting": "UI", "Softness Enabled": true)", {0.0f});
    ASSERT_NE(s, nullptr);
    const KyPfxQuadPattern& ui = *pattern(*s).getQuadPattern();
    EXPECT_FALSE(KyPfxQuadShader::isSoft(ui, true));
    KyPfxQuadShader& shader = m_pfx->getQuadShader();
    const int flavour = KyPfxQuadShader::flavourOf(ui);
    {
        const auto& draws = drawFrame(*s);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].pipelineState, shader.getHardFlavour(flavour).materials[0]->getPipelineState());
    }
    shader.useHardTwins = false;
    const auto& draws = drawFrame(*s);
    shader.useHardTwins = true;
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipelineState, shader.getFlavour(flavour).materials[0]->getPipelineState());
    ASSERT_GE(draws[0].constants[1].size(), 1u);
    int32_t soft = -1;
    ASSERT_GE(draws[0].constants[1][0].size(), kPfxSoftnessEnabledOffset + 4);
    std::memcpy(&soft, draws[0].constants[1][0].data() + kPfxSoftnessEnabledOffset, 4);
    EXPECT_EQ(soft, 0);
    m_pfx->releaseSystemInstance(s);
    m_pfx->removeEffectGroup("G");
    s = quadsAt(R"("Sorting": "Below Water")", {0.0f});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(KyPfxQuadShader::isSoft(*pattern(*s).getQuadPattern(), true));
    EXPECT_FALSE(KyPfxQuadShader::isSoft(*pattern(*s).getQuadPattern(), false));
    m_pfx->releaseSystemInstance(s);
}

// The vertices of one quad, for a camera whose axes are the world's.
TEST_F(KyPfxQuadShaderTest, QuadVerticesTakeTheirFlipBookCellStretchAndColour) {
    KyPfxSystemInstance* s = quadsAt(R"("Step Count U": 4, "Step Count V": 2, "Step Rate": 10)", {0.0f});
    ASSERT_NE(s, nullptr);
    KyPfxQuadParticle& p = *particles(*s)[0];
    const KyVector3 right(1, 0, 0), up(0, 0, 1), normal(0, -1, 0);
    KyPfxQuadShader::CommandHeader header{&m_pfx->getQuadShader(), 0, 1, pattern(*s).getQuadPattern(),
                                          KyMatrix::kIdentity, KyVector4(1.0f, 0.5f, 1.0f, 1.0f), 2.0f, 0};
    p.age = 0.55f;  // frame 5: column 1, row 1
    p.color = KyVector4(1.0f, 1.0f, 0.2f, 0.8f);
    KyPfxQuadShader::Vertex v[4];
    KyPfxQuadShader::buildVertices(header, p, right, up, normal, v);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[2].u, 0.5f);
    EXPECT_FLOAT_EQ(v[2].v, 0.5f);
    EXPECT_FLOAT_EQ(v[0].x, -2.0f) << "corner (-1, -1) times scale 1 × system scale 2";
    EXPECT_FLOAT_EQ(v[2].z, 2.0f);
    EXPECT_EQ(v[0].r, 255);
    EXPECT_EQ(v[0].g, 128);
    EXPECT_EQ(v[0].b, 51);
    EXPECT_EQ(v[0].a, 204);

    // A velocity straight at the camera has no part across the view: no
    // stretch, whatever "Directional Stretch" says; across the view it
    // stretches the quad along its motion.
    KyPfxQuadShader::Vertex still[4], toward[4], across[4];
    p.directionalStretch = 0.5f;
    KyPfxQuadShader::buildVertices(header, p, right, up, normal, still);
    p.velocity = KyVector3(0.0f, -3.0f, 0.0f);
    KyPfxQuadShader::buildVertices(header, p, right, up, normal, toward);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(toward[k].x, still[k].x) << k;
        EXPECT_FLOAT_EQ(toward[k].z, still[k].z) << k;
    }
    p.velocity = KyVector3(2.0f, 0.0f, 0.0f);
    KyPfxQuadShader::buildVertices(header, p, right, up, normal, across);
    EXPECT_FLOAT_EQ(across[1].x, 2.0f + 2.0f * 2.0f * 0.5f) << "offset 2 stretched by (2 × 2) × 0.5 along x";
    EXPECT_FLOAT_EQ(across[1].z, still[1].z);
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxQuadShaderTest, QuadsStayUprightUnlessTheCameraLooksStraightDown) {
    KyVector3 right, up;
    KyCamera tilted;
    tilted.setViewMatrix(KyVector3(0, -10, 5), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    KyPfxQuadShader::quadAxes(tilted.getCameraTransform(), right, up);
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);
    EXPECT_NEAR(right.z, 0.0f, 1e-5f);
    EXPECT_GT(up.z, 0.8f);
    KyCamera down;
    down.setViewMatrix(KyVector3(0, 0, 10), KyVector3(0, 0, 0), KyVector3(0, 1, 0));
    KyPfxQuadShader::quadAxes(down.getCameraTransform(), right, up);
    EXPECT_NEAR(std::fabs(up.y), 1.0f, 1e-5f) << "the camera's own up";
}
