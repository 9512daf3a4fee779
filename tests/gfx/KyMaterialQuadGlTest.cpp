// A material baked from its source, with the texture it names, drawing a quad
// through the render-command queue on the OpenGL device (headless: SDL's
// offscreen driver on Mesa), checked by reading the back buffer.
#include "KyReadRest.h"
#include "KyAssetFactory.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGlTestVideo.h"
#include "KyMaterialAsset.h"
#include "KyPosixFile.h"
#include "KyShaderProgram.h"
#include "KyScopedComponent.h"
#include "KyTestPng.h"
#include "KyTextureAsset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Both sizes divide by 8, so the sample positions computed from them below fall on whole pixels.
constexpr int kQuadWidth = 160;
constexpr int kQuadHeight = 120;

// Texels of the 2 x 2 source as the picture shows them (top row first).
const Rgb kTexels[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};

// No shader type is registered: these materials name their shader description by path in File.
void registerMaterialQuadTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                          KyTextureAsset::kVersion, true);
    factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                          &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
}

void materialQuadBegin(void*) {
    KyGfx* gfx = KyGfx::instance();
    gfx->beginScene(nullptr);
    KyGfxSetRenderTargetParams target;
    target.colorAction = kKyGfxActionClear;
    // Pixels that nothing covers read back as this grey, which both tests look for.
    target.clearColor = KyColor{40, 40, 40, 255};
    target.depthAction = kKyGfxActionClear;
    gfx->setRenderTarget(target);
    // With culling off the quad shows whichever way its strip winds.
    gfx->setCullMode(KyGfxCullMode::None);
}

// data is the vertex block allocated just before the draw command was submitted. Two strip
// triangles use its four vertices.
void materialQuadDraw(void* data) {
    KyGfx::instance()->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, data);
}

// The fixture writes a project with two materials, Quad and Broken, then opens the GL device and
// brings up the sort queue and the factory on it. When the device cannot be opened and the test is
// skipped, just the project on disk exists.
class MaterialQuadGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kymaterialquadXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        for (const char* f : {"Data/Shaders/Textured.json", "Data/Shaders/Glsl/Textured.vert",
                              "Data/Shaders/Glsl/Textured.frag"}) {
            std::filesystem::create_directories(std::filesystem::path(m_root + f).parent_path());
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/" + f, m_root + f);
        }
        writeChecker(m_root + "Data/Textures/Checker.tga");
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyTextureAsset": "Data/AssetLists/Textures.json",
                                                "KyMaterialAsset": "Data/AssetLists/Materials.json"})");
        write("Data/AssetLists/Textures.json", R"({"Checker": {"File": "Data/Textures/Checker.tga",
            "MipFilter": "NONE", "MinFilter": "POINT", "MagFilter": "POINT", "AddressU": "CLAMP", "AddressV": "CLAMP"}})");
        // The tint halves green: the shader's modulation shows in the pixels.
        write("Data/AssetLists/Materials.json", R"({"Quad": {"File": "Data/Shaders/Textured.json",
            "DiffuseTexture": "Checker", "gTint": {"R": 255, "G": 128, "B": 255, "A": 255}},
            "Broken": {"File": "Data/Shaders/Broken.json"}})");
        // The textured program with a pixel stage that does not compile.
        std::ifstream in(m_root + "Data/Shaders/Textured.json");
        std::string broken = kyReadRest(in);
        const std::string pixel = "Glsl/Textured.frag";
        // replace throws if the pixel stage's name is not found, so Broken cannot quietly end up
        // equal to the working program.
        broken.replace(broken.find(pixel), pixel.size(), "Glsl/Broken.frag");
        write("Data/Shaders/Broken.json", broken);
        write("Data/Shaders/Glsl/Broken.frag", "#version 450 core\nout vec4 outColor;\nvoid main() { outColor = ; }\n");

        openDevice("material quad", kQuadWidth, kQuadHeight);
        // A skip inside openDevice returns from openDevice alone. Without this line the queue and
        // the factory would be set up with no device.
        if (IsSkipped()) return;
        m_file.create();
        m_file->init(m_root, "");
        sort.reset(KyGfxSort::create());
        sort->init(false);
        sort->postInit();
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerMaterialQuadTypes, "Full"));
    }
    void TearDown() override {
        // The factory goes first, while the queue and the device that its assets use still exist.
        m_factory.reset();
        // The queue is null after a skip. Being held by a plain pointer, it has its life cycle
        // called by hand: postInit in SetUp, then preRelease, release and resetInstance here,
        // before the object is deleted.
        if (sort) {
            sort->preRelease();
            sort->release();
            sort->resetInstance();
            sort.reset();
        }
        closeDevice();
        m_file.reset();
        std::filesystem::remove_all(m_root);
    }
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << text;
    }
    // A 32-bit TGA stored bottom row first, as the format keeps it.
    static void writeChecker(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        // Rows run from 1 down to 0, so the blue and white row comes first in the file. Channels
        // are stored blue, green, red, alpha, so the first texel, blue, is written as 255, 0, 0,
        // 255.
        for (int row = 1; row >= 0; --row)
            for (int col = 0; col < 2; ++col) {
                const Rgb& c = kTexels[row][col];
                const unsigned char bgra[4] = {c.b, c.g, c.r, 255};
                out.write(reinterpret_cast<const char*>(bgra), 4);
            }
    }
    Rgb pixel(const std::vector<uint8_t>& frame, int x, int y) const {
        // Four bytes a pixel, rows from the top, alpha left out. For (60, 45) the offset is (45 *
        // 160 + 60) * 4 = 29040. The position must lie inside the frame.
        const uint8_t* p = &frame[(size_t(y) * kQuadWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyAssetFactory> m_factory;
    std::unique_ptr<KyGfxSort> sort;
};

TEST_F(MaterialQuadGlTest, TexturedTintedQuadReadsBackItsTexels) {
    if (IsSkipped()) return;
    KyMaterialAsset* material = m_factory->createAsset<KyMaterialAsset>("Quad");
    ASSERT_NE(material, nullptr);
    KyGfxSortMaterial* sortMaterial = material->getSortMaterial();
    ASSERT_NE(sortMaterial, nullptr);
    ASSERT_EQ(sortMaterial->getTextureCount(), 1);
    EXPECT_GE(sortMaterial->getTextureSlot(0), 0);

    // The quad covers the middle half of the screen; texture coordinate
    // (0, 0) is the picture's top left, as on the desktop devices.
    struct Vertex {
        float x, y, z, u, v;
    };
    // Strip order: top left, bottom left, top right, bottom right. On the 160 by 120 screen the
    // quad covers x from 40 to 120 and y from 30 to 90.
    const Vertex quad[4] = {{-0.5f, 0.5f, 0.5f, 0, 0}, {-0.5f, -0.5f, 0.5f, 0, 1},
                            {0.5f, 0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 0.5f, 1, 1}};
    // The clear is queued in the Begin layer and the quad in the Game layer, so the target is set
    // and cleared before the quad is drawn.
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Begin);
    sort->submitCommand(KyGfxSortTranslucencyType::Begin, 0, &materialQuadBegin);
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
    // The allocation comes right before the submit that uses it, as its block becomes the data of
    // that command. The vertices are copied into it, so the callback does not read the local
    // array.
    std::memcpy(sort->allocateCommandData(sizeof quad, 16), quad, sizeof quad);
    sort->submitDrawCommand(material->getTranslucencyType(), sortMaterial, nullptr, &materialQuadDraw, 0.5f);
    sort->submitFrame();
    sort->flush();

    std::vector<uint8_t> frame(size_t(kQuadWidth) * kQuadHeight * 4);
    ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const Rgb& t = kTexels[row][col];
            // Green times 128 over 255, rounded: 255 * 128 = 32640, plus 127 and divided by 255
            // gives 128, and a green of 0 stays 0.
            const Rgb tinted{t.r, uint8_t((t.g * 128 + 127) / 255), t.b};
            // The middle of each texel: the quad starts at 40, half a texel is 20 and a texel is
            // 40 wide, so x is 60 or 100. In the same way y is 45 or 75.
            const int x = kQuadWidth / 4 + kQuadWidth / 8 + col * kQuadWidth / 4;
            const int y = kQuadHeight / 4 + kQuadHeight / 8 + row * kQuadHeight / 4;
            const Rgb got = pixel(frame, x, y);
            EXPECT_NEAR(got.r, tinted.r, 1) << "texel " << row << "," << col << " got " << got;
            EXPECT_NEAR(got.g, tinted.g, 1) << "texel " << row << "," << col << " got " << got;
            EXPECT_NEAR(got.b, tinted.b, 1) << "texel " << row << "," << col << " got " << got;
        }
    // These lie outside the quad, at (5, 5), (155, 60) and (80, 115), and must hold the clear
    // colour exactly.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{kQuadWidth - 5, kQuadHeight / 2},
                               std::pair{kQuadWidth / 2, kQuadHeight - 5}})
        EXPECT_EQ(pixel(frame, x, y), (Rgb{40, 40, 40})) << x << "," << y;
    if (const char* path = std::getenv("KY_MATERIAL_QUAD_PNG")) {
        EXPECT_TRUE(kyWriteTestPng(path, frame.data(), kQuadWidth, kQuadHeight));
    }

    // Each of the material's sort materials holds the texture asset until
    // the material is released.
    KyTextureAsset* texture = m_factory->createAsset<KyTextureAsset>("Checker");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getRefCount(), 1 + KyMaterialAsset::kClassCount);
    m_factory->releaseAsset(material);
    sort->flush();
    EXPECT_EQ(texture->getRefCount(), 1);
    m_factory->releaseAsset(texture);
}

// A program that does not build is one log line naming the material (the
// device's own line names the stage by hash); the material still loads and
// draws nothing, so a level using it goes on.
TEST_F(MaterialQuadGlTest, AShaderThatDoesNotCompileIsALogLineNamingTheMaterial) {
    if (IsSkipped()) return;
    testing::internal::CaptureStderr();
    KyMaterialAsset* material = m_factory->createAsset<KyMaterialAsset>("Broken");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(material, nullptr) << log;
    EXPECT_NE(log.find("does not compile"), std::string::npos) << log;
    EXPECT_NE(log.find("KyMaterialAsset \"Broken\": its shader program does not build"), std::string::npos) << log;
    // The program object exists though it did not build, so a null check is not enough and
    // isUsable has to be asked.
    ASSERT_NE(material->getProgram(), nullptr);
    EXPECT_FALSE(material->getProgram()->isUsable());

    struct Vertex {
        float x, y, z, u, v;
    };
    // This quad fills the screen, so a draw that worked would cover the centre pixel read below.
    const Vertex quad[4] = {{-1, 1, 0.5f, 0, 0}, {-1, -1, 0.5f, 0, 1}, {1, 1, 0.5f, 1, 0}, {1, -1, 0.5f, 1, 1}};
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Begin);
    sort->submitCommand(KyGfxSortTranslucencyType::Begin, 0, &materialQuadBegin);
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
    std::memcpy(sort->allocateCommandData(sizeof quad, 16), quad, sizeof quad);
    sort->submitDrawCommand(material->getTranslucencyType(), material->getSortMaterial(), nullptr, &materialQuadDraw,
                            0.5f);
    sort->submitFrame();
    sort->flush();
    std::vector<uint8_t> frame(size_t(kQuadWidth) * kQuadHeight * 4);
    ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    // The clear command carries no material, so it still runs and leaves its grey; the draw with
    // the unusable program adds nothing.
    EXPECT_EQ(pixel(frame, kQuadWidth / 2, kQuadHeight / 2), (Rgb{40, 40, 40}));
    m_factory->releaseAsset(material);
}

}  // namespace
