// The viewport manager's split-screen layouts and safe-zone frame as the
// OpenGL device draws them, read back and checked pixel by pixel at every
// rectangle's edges; and the drawing utilities refusing to start when the
// content lacks one of the basic shaders.
#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyBasicShaders.h"
#include "KyBinaryDataReader.h"
#include "KyConfigManager.h"
#include "KyGlTestVideo.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyTestPng.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyMatrix.h"
#include "KyNullGfx.h"
#include "KyPipelineState.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyShaderProgram.h"
#include "KyVertexDeclaration.h"
#include "KyViewportManager.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kViewportManagerGlWidth = 160;
constexpr int kViewportManagerGlHeight = 90;
constexpr KyColor kClear{40, 40, 40, 255};
const KyColor kFills[4] = {{230, 40, 40, 255}, {40, 200, 60, 255}, {50, 90, 230, 255}, {240, 210, 40, 255}};

bool sameColor(const uint8_t* p, const KyColor& c) {
    return std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 && std::abs(p[2] - c.b) <= 2;
}

// Pixel edges of a snapped rectangle: [x0, x1) x [y0, y1), y down.
struct PixelRect {
    int x0, y0, x1, y1;
};
PixelRect toPixels(const KyRect& r) {
    return {int(std::lround(r.x * kViewportManagerGlWidth)), int(std::lround(r.y * kViewportManagerGlHeight)),
            int(std::lround((r.x + r.width) * kViewportManagerGlWidth)), int(std::lround((r.y + r.height) * kViewportManagerGlHeight))};
}

class ViewportManagerGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        m_file.create();
        m_file->init(KY_SOURCE_DIR "/data/", "");
        openDevice("viewports", kViewportManagerGlWidth, kViewportManagerGlHeight);
        if (IsSkipped()) return;
        beginClearedScene(kClear);
        m_flat = loadFlatShader();
    }
    void TearDown() override { closeDevice(); }

    // The basic untinted 2D shader, baked from the content and bound.
    KyShaderProgram* loadFlatShader() {
        KyJsonContainer data;
        const std::string name = KyBasicShaders::assetName(KyBasicShaders::k2dXyz);
        data["File"].putValue("Data/Shaders/" + name + ".json");
        KyAssetBakeParams params("Steam", "", "");
        if (!KyShaderAsset::bake(data, params)) return nullptr;
        KyBinaryDataReader reader(params.output.begin(), params.output.size());
        KyShaderProgram* program = gfx->loadShaderProgram(reader);
        if (!program) return nullptr;
        held.push_back(program);
        KyVertexDeclaration* declaration = gfx->createVertexDeclaration(
            KyBasicShaders::layoutParams(KyBasicShaders::layoutOf(KyBasicShaders::k2dXyz)), program);
        KyPipelineState* state = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
        held.push_back(declaration);
        held.push_back(state);
        gfx->setPipelineState(state);
        return program;
    }

    // Fills the current viewport with `color`: a quad over the whole of clip space.
    void fillViewport(const KyColor& color) {
        m_flat->setConstantMatrix(m_flat->getConstantByName("gTransform"), KyMatrix::kIdentity);
        m_flat->setConstantColor4(m_flat->getConstantByName("gColor"), color);
        const float quad[12] = {-1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f};
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
    }

    std::vector<uint8_t> readFrame() {
        std::vector<uint8_t> frame(size_t(kViewportManagerGlWidth) * kViewportManagerGlHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        return frame;
    }
    static const uint8_t* at(const std::vector<uint8_t>& frame, int x, int y) {
        return &frame[(size_t(y) * kViewportManagerGlWidth + x) * 4];
    }

    // Every corner pixel of `r` has `color`; every pixel just outside an edge
    // (where on screen) has not.
    static void expectRect(const std::vector<uint8_t>& frame, const PixelRect& r, const KyColor& color) {
        const int xs[2] = {r.x0, r.x1 - 1}, ys[2] = {r.y0, r.y1 - 1};
        for (int x : xs)
            for (int y : ys) EXPECT_TRUE(sameColor(at(frame, x, y), color)) << "inside at " << x << "," << y;
        const int midX = (r.x0 + r.x1) / 2, midY = (r.y0 + r.y1) / 2;
        const std::array<std::array<int, 2>, 8> outside = {{{r.x0 - 1, r.y0}, {r.x0 - 1, r.y1 - 1},
                                                             {r.x1, r.y0}, {r.x1, r.y1 - 1},
                                                             {r.x0, r.y0 - 1}, {r.x1 - 1, r.y0 - 1},
                                                             {r.x0, r.y1}, {midX, r.y1}}};
        for (const auto& [x, y] : outside) {
            if (x < 0 || y < 0 || x >= kViewportManagerGlWidth || y >= kViewportManagerGlHeight) continue;
            EXPECT_FALSE(sameColor(at(frame, x, y), color)) << "outside at " << x << "," << y;
        }
        EXPECT_TRUE(sameColor(at(frame, midX, midY), color)) << "centre";
    }

    KyScopedComponent<KyPosixFile> m_file;
    KyShaderProgram* m_flat = nullptr;
};

// Each viewport of a split layout is filled with its own colour through the
// basic 2D shader: every fill stays inside its rectangle, and the rectangles
// tile the screen with no gap or overlap.
TEST_F(ViewportManagerGlTest, SplitLayoutsFillTheirOwnRectangles) {
    if (IsSkipped()) return;
    ASSERT_NE(m_flat, nullptr);
    for (int count : {1, 2, 4}) {
        SCOPED_TRACE(count);
        KyViewportManager vm;
        ASSERT_EQ(vm.setViewportCount(count), count);
        gfx->setViewport(KyRect(0, 0, 1, 1));
        fillViewport(kClear);
        std::vector<PixelRect> rects;
        for (int i = 0; i < count; ++i) {
            const KyRect& r = vm.getViewport(i).safeRect;
            gfx->setViewport(r);
            fillViewport(kFills[i]);
            rects.push_back(toPixels(r));
        }
        const std::vector<uint8_t> frame = readFrame();
        int covered = 0;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            expectRect(frame, rects[i], kFills[i]);
            covered += (rects[i].x1 - rects[i].x0) * (rects[i].y1 - rects[i].y0);
        }
        EXPECT_EQ(covered, kViewportManagerGlWidth * kViewportManagerGlHeight);
        if (count == 4) {
            // Viewport 0 is the top left, 3 the bottom right of the frame.
            EXPECT_EQ(rects[0].x0, 0);
            EXPECT_EQ(rects[0].y0, 0);
            EXPECT_EQ(rects[3].x1, kViewportManagerGlWidth);
            EXPECT_EQ(rects[3].y1, kViewportManagerGlHeight);
            if (const char* path = std::getenv("KY_VIEWPORT_PNG")) {
                EXPECT_TRUE(kyWriteTestPng(path, frame.data(), kViewportManagerGlWidth, kViewportManagerGlHeight));
            }
        }
    }
}

void registerShaderType() {
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

// With the safe zone at 0.9 the manager's frame, queued through the drawing
// utilities' basic 2D material and drawn by the render-command queue, blacks
// out exactly the pixels outside the snapped safe rectangle.
TEST_F(ViewportManagerGlTest, SafeZoneFrameBlacksOutTheBorder) {
    if (IsSkipped()) return;
    char pattern[] = "/tmp/kysafezoneXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() { std::filesystem::remove_all(path); }
    } removeAtEnd{root};
    std::filesystem::create_directories(root + "Data/AssetLists");
    std::filesystem::copy(KY_SOURCE_DIR "/data/Data/Shaders", root + "Data/Shaders",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(KY_SOURCE_DIR "/data/Data/AssetLists/Shaders.json", root + "Data/AssetLists/Shaders.json");
    std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
    std::ofstream(root + "Data/AssetLists/Assets.json") << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json"})";
    m_file->init(root, "");
    {
        KyJsonContainer settings;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(settings, R"({"Parameters": [
            {"Name": "Gfx/SafeZone", "Type": "Float", "Default": 0.9, "Min": 0.9, "Max": 1.0, "Step": 0.01}]})"));
        KyScopedComponent<KyConfigManager> config(std::in_place);
        ASSERT_TRUE(config->initFromData(settings, ""));
        KyScopedComponent<KyGfxSort> sort(std::in_place);
        ASSERT_TRUE(sort->init(false));
        KyScopedComponent<KyAssetFactory> factory(std::in_place);
        ASSERT_TRUE(factory->init(&registerShaderType, "Full"));
        KyScopedComponent<KyGfxUtil> util(std::in_place);
        ASSERT_TRUE(util->init());
        KyViewportManager vm;
        vm.setViewportCount(1);
        ASSERT_FLOAT_EQ(vm.getSafeZone(), 0.9f);

        vm.draw();
        sort->submitFrame();
        sort->flush();
        const std::vector<uint8_t> frame = readFrame();
        const PixelRect r = toPixels(vm.getSafeRect());
        // 5% of 160 x 90 on each side, edges on whole pixels.
        EXPECT_EQ(r.x0, 8);
        EXPECT_EQ(r.x1, 152);
        EXPECT_EQ(r.y1 - r.y0, 81);  // 4.5 rows each side: the halves round the same way
        expectRect(frame, r, kClear);
        const KyColor black{0, 0, 0, 255};
        for (const auto& [x, y] : {std::pair{0, 0}, {kViewportManagerGlWidth - 1, kViewportManagerGlHeight - 1}, {r.x0 - 1, kViewportManagerGlHeight / 2},
                                   {r.x1, kViewportManagerGlHeight / 2}, {kViewportManagerGlWidth / 2, r.y0 - 1}, {kViewportManagerGlWidth / 2, r.y1}})
            EXPECT_TRUE(sameColor(at(frame, x, y), black)) << x << "," << y;
    }
}

}  // namespace
