// The trail renderer on the recording device with data/'s trail shader: its
// start-up, one point drawing nothing and two a quad, the colour bytes, the
// camera-facing side (also where it cannot be found), the 3D ribbon's
// culling, and the drawn count.
#include "KyAssetFactory.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyNullGfx.h"
#include "KyPfxQuadTestFixture.h"
#include "KyPfxTrailParticle.h"
#include "KyPfxTrailPattern.h"
#include "KyPfxTrailPatternInstance.h"
#include "KyPfxTrailShader.h"
#include "KyPosixFile.h"
#include "KyShaderAsset.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {
void registerPfxTrailShaderType() {
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

bool finiteVertex(const KyPfxTrailShader::Vertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

class KyPfxTrailShaderTest : public KyPfxQuadTestFixture {
protected:
    // The recording device, the render queue drawing inline and a factory
    // over a copy of data/'s shaders; then the particle component.
    void SetUp() override {
        char pattern[] = "/tmp/kypfxtrailshaderXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        namespace fs = std::filesystem;
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(m_root + "Data/AssetLists");
        fs::copy(data / "Data/Shaders", m_root + "Data/Shaders", fs::copy_options::recursive);
        fs::copy(data / "Data/AssetLists/Shaders.json", m_root + "Data/AssetLists/Shaders.json");
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyShaderAsset": "Data/AssetLists/Shaders.json"})");
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
        m_file.create();
        m_file->init(m_root, "");
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerPfxTrailShaderType, "Full"));
        m_util.create();
        ASSERT_TRUE(m_util->init());
        KyPfxQuadTestFixture::SetUp();
    }
    void TearDown() override {
        if (m_pfx) KyPfxQuadTestFixture::TearDown();
        m_pfx = nullptr;
        m_util.reset();
        m_factory.reset();
        m_sort.reset();
        m_file.reset();
        m_gfx.reset();
        std::filesystem::remove_all(m_root);
    }
    void write(const std::string& path, const std::string& text) {
        std::ofstream(m_root + path, std::ios::binary) << text;
    }

    static KyPfxTrailPatternInstance& trail(const KyPfxSystemInstance& s) {
        return *static_cast<KyPfxTrailPatternInstance*>(s.getPatternInstances().getHead());
    }
    // A running trail of `properties` whose points (newest first) are placed
    // by hand: width 1, white, ribbon axis X.
    KyPfxSystemInstance* trailOf(const std::string& properties, const std::vector<KyVector3>& points) {
        KyPfxSystemInstance* s = make(quadPattern(R"("Max Particle Count": 100000)" + properties, "", "KyPfxTrailPattern"));
        if (!s) return nullptr;
        s->start();
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            auto* p = static_cast<KyPfxTrailParticle*>(trail(*s).createParticle());
            if (!p) break;
            p->position = *it;
            p->ribbonAxis = KyVector4(1.0f, 0.0f, 0.0f, 0.0f);
        }
        return s;
    }
    // Queues the instance's draw and runs the frame; the recorded draws.
    const std::vector<KyNullGfx::Draw>& drawFrame(KyPfxSystemInstance& s) {
        m_gfx->clearRecording();
        const KyCamera view = m_viewports->getViewport(0).camera;
        m_sort->submitCamera(view, 0);
        s.draw(KyGfxDrawParams(view));
        m_sort->submitFrame();
        m_sort->flush();
        return m_gfx->getDraws();
    }
    static std::vector<KyPfxTrailShader::Vertex> vertices(const KyNullGfx::Draw& draw) {
        std::vector<KyPfxTrailShader::Vertex> out(draw.vertexData.size() / sizeof(KyPfxTrailShader::Vertex));
        std::memcpy(out.data(), draw.vertexData.data(), out.size() * sizeof(KyPfxTrailShader::Vertex));
        return out;
    }

    std::string m_root;
    std::unique_ptr<KyNullGfx> m_gfx;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<KyAssetFactory> m_factory;
    KyScopedComponent<KyGfxUtil> m_util;
};

TEST_F(KyPfxTrailShaderTest, StartsWithBothMaterialsAndTheColourTexture) {
    const KyPfxTrailShader& shader = m_pfx->getTrailShader();
    EXPECT_TRUE(shader.isLoaded());
    EXPECT_EQ(shader.getColorTextureIndex(), 0);
    EXPECT_NE(shader.getSoftnessEnabled(), nullptr);
}

// One point queues nothing; two draw one quad: a strip of two triangles
// whose four 24-byte vertices span the width across the view, u from each
// point's texture coordinate and v 0 and 1 across.
TEST_F(KyPfxTrailShaderTest, OnePointDrawsNothingAndTwoDrawTwoTriangles) {
    KyPfxSystemInstance* s = trailOf("", {{1.0f, 0.0f, 0.0f}});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(drawFrame(*s).empty());
    EXPECT_EQ(m_sort->getSubmitEntryCount(), 0);
    m_pfx->releaseSystemInstance(s);
    m_pfx->removeEffectGroup("G");

    s = trailOf("", {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}});
    ASSERT_NE(s, nullptr);
    static_cast<KyPfxTrailParticle*>(trail(*s).getParticles().getHead())->texCoord = -0.5f;
    const auto& draws = drawFrame(*s);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, KyGfxPrimitiveType::TriangleStrip);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    EXPECT_EQ(draws[0].vertexStride, uint32_t(KyPfxTrailShader::kVertexBytes));
    const auto v = vertices(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    // The camera looks along +Y from 10 m: the side of a trail along X is Z.
    for (const auto& x : v) {
        EXPECT_NEAR(std::fabs(x.z), 0.5f, 1e-5f);
        EXPECT_NEAR(x.y, 0.0f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(v[0].x, 1.0f);
    EXPECT_FLOAT_EQ(v[2].x, -1.0f);
    EXPECT_NEAR(v[0].z, -v[1].z, 1e-6f);
    EXPECT_FLOAT_EQ(v[0].u, -0.5f);
    EXPECT_EQ(v[0].v, 0.0f);
    EXPECT_EQ(v[1].v, 1.0f);
    EXPECT_EQ(v[2].u, 0.0f);
    m_pfx->releaseSystemInstance(s);
}

// Colour bytes are point × instance × 255 + 0.5, truncated: alpha 0.5 is 128.
TEST_F(KyPfxTrailShaderTest, APointOfHalfAlphaGetsTheAlphaByte128) {
    const struct {
        float point[4], tint[4];
        uint8_t bytes[4];
    } cases[] = {
        {{1.0f, 1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f}, {255, 255, 255, 128}},
        {{1.0f, 0.5f, 0.0f, 1.0f}, {0.5f, 1.0f, 1.0f, 0.25f}, {128, 128, 0, 64}},
        {{2.0f, -1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {255, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        uint8_t out[4];
        KyPfxTrailShader::colorBytes(c.point, c.tint, out);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], c.bytes[k]) << "channel " << k;
    }
    KyPfxSystemInstance* s = trailOf("", {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}});
    ASSERT_NE(s, nullptr);
    for (KyPfxParticle* p = trail(*s).getParticles().getHead(); p; p = p->getNext()) p->color.w = 0.5f;
    const auto& draws = drawFrame(*s);
    ASSERT_EQ(draws.size(), 1u);
    for (const auto& v : vertices(draws[0])) EXPECT_EQ(v.a, 128);
    m_pfx->releaseSystemInstance(s);
}

// A 2D point whose direction vanishes (its neighbour at its own place) or
// runs along the view takes its neighbour's side instead of a NaN; a trail
// wholly along the view has no width, still without a NaN.
TEST_F(KyPfxTrailShaderTest, APointWithoutASideKeepsItsNeighboursInsteadOfANaN) {
    const struct {
        const char* what;
        std::vector<KyVector3> points;
        bool hasWidth;
    } cases[] = {
        {"two points at one place, then a third", {{0, 0, 0}, {0, 0, 0}, {-2, 0, 0}}, true},
        {"a kink straight away from the eye", {{2, 0, 0}, {0, 0, 0}, {0, 5, 0}, {0, 8, 0}}, true},
        {"all at one place", {{0, 0, 0}, {0, 0, 0}}, false},
        {"straight away from the eye", {{0, 0, 0}, {0, 3, 0}, {0, 6, 0}}, false},
    };
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = trailOf("", c.points);
        ASSERT_NE(s, nullptr);
        const auto& draws = drawFrame(*s);
        ASSERT_EQ(draws.size(), 1u) << c.what;
        const auto v = vertices(draws[0]);
        ASSERT_EQ(v.size(), 2 * c.points.size()) << c.what;
        for (size_t i = 0; i < c.points.size(); ++i) {
            ASSERT_TRUE(finiteVertex(v[2 * i]) && finiteVertex(v[2 * i + 1])) << c.what << ", point " << i;
            const float width = std::sqrt((v[2 * i].x - v[2 * i + 1].x) * (v[2 * i].x - v[2 * i + 1].x) +
                                          (v[2 * i].y - v[2 * i + 1].y) * (v[2 * i].y - v[2 * i + 1].y) +
                                          (v[2 * i].z - v[2 * i + 1].z) * (v[2 * i].z - v[2 * i + 1].z));
            EXPECT_NEAR(width, c.hasWidth ? 1.0f : 0.0f, 1e-5f) << c.what << ", point " << i;
        }
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}

// A 3D ribbon spans along each point's axis whatever the view, and draws
// with culling off (both faces, so edge-on it is a line seen from either
// side); back-face culling is on again after it. A 2D trail keeps the
// current culling.
TEST_F(KyPfxTrailShaderTest, ARibbonDrawsBothFacesAndRestoresBackFaceCulling) {
    KyPfxSystemInstance* s = trailOf(R"(, "Trail Type": "3D Ribbon")", {{0, 0, 0}, {0, 4, 0}});
    ASSERT_NE(s, nullptr);
    const auto& draws = drawFrame(*s);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rasterizerIndex, KyGfxDevice::rasterizerIndex(KyGfxFillMode::Solid, KyGfxCullMode::None, false));
    EXPECT_EQ(m_gfx->getCullMode(), KyGfxCullMode::Back);
    const auto v = vertices(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 0.5f) << "along the ribbon axis X, half the width";
    EXPECT_FLOAT_EQ(v[1].x, -0.5f);
    EXPECT_EQ(v[0].z, 0.0f);
    m_pfx->releaseSystemInstance(s);
    m_pfx->removeEffectGroup("G");

    s = trailOf("", {{0, 0, 0}, {2, 0, 0}});
    ASSERT_NE(s, nullptr);
    m_gfx->setCullMode(KyGfxCullMode::Front);
    const auto& flat = drawFrame(*s);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].rasterizerIndex, KyGfxDevice::rasterizerIndex(KyGfxFillMode::Solid, KyGfxCullMode::Front, false));
    m_gfx->setCullMode(KyGfxCullMode::Back);
    m_pfx->releaseSystemInstance(s);
}

// Of 6,000 points the newest 5,461 are drawn: 10,920 triangles.
TEST_F(KyPfxTrailShaderTest, AtMost5461PointsAreDrawn) {
    std::vector<KyVector3> points(6000);
    for (size_t i = 0; i < points.size(); ++i) points[i] = KyVector3(float(i) * 0.01f, 0.0f, 0.0f);
    KyPfxSystemInstance* s = trailOf("", points);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(trail(*s).getParticleCount(), 6000);
    const auto& draws = drawFrame(*s);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, uint32_t(2 * KyPfxTrailShader::kMaxDrawn - 2));
    EXPECT_LE(draws[0].vertexData.size(), size_t(KyGfxUtil::kScratchPadBytes));
    const auto v = vertices(draws[0]);
    EXPECT_NEAR(v[0].x, 0.0f, 1e-4f) << "newest first";
    m_pfx->releaseSystemInstance(s);
}
