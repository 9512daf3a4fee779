// Immediate 2D drawing on the OpenGL device with the basic shaders baked from
// data/: a filled rectangle, a filled ellipse and a line queued through
// KyGfxUtil, drawn by the render-command queue and checked in the read-back
// frame.
#include "KyAssetFactory.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlTestVideo.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kDrawWidth = 160;
constexpr int kDrawHeight = 120;
const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kWhiteRgb{255, 255, 255};

void registerShaderType() {
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

class ImmediateDrawGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("immediate draw", kDrawWidth, kDrawHeight);
        if (IsSkipped()) return;
        // A content root holding only the shaders; the bakes land in it too.
        char pattern[] = "/tmp/kyimmediatedrawXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        namespace fs = std::filesystem;
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(m_root + "Data/AssetLists");
        fs::copy(data / "Data/Shaders", m_root + "Data/Shaders", fs::copy_options::recursive);
        fs::copy_file(data / "Data/AssetLists/Shaders.json", m_root + "Data/AssetLists/Shaders.json");
        std::ofstream(m_root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(m_root + "Data/AssetLists/Assets.json")
            << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json"})";

        m_file.create();
        m_file->init(m_root, "");
        m_sort.reset(KyGfxSort::create());
        ASSERT_TRUE(m_sort->init(false));
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerShaderType, "Full"));
        m_util.create();
        ASSERT_TRUE(m_util->init());
        ASSERT_TRUE(m_util->getBasicShaders().isLoaded());
    }
    void TearDown() override {
        m_util.reset();
        m_factory.reset();
        if (m_sort) {
            m_sort->preRelease();
            m_sort->release();
            m_sort->resetInstance();
            m_sort.reset();
        }
        m_file.reset();
        closeDevice();
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }

    // Draws what was queued over a black frame and reads it back.
    void drawFrame() {
        beginClearedScene(KyColor{0, 0, 0, 255});
        m_sort->submitFrame();
        m_sort->flush();
        m_frame.assign(size_t(kDrawWidth) * kDrawHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(m_frame.data(), m_frame.size()));
    }
    Rgb pixel(int x, int y) const {
        const uint8_t* p = &m_frame[(size_t(y) * kDrawWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    std::unique_ptr<KyGfxSort> m_sort;
    KyScopedComponent<KyAssetFactory> m_factory;
    KyScopedComponent<KyGfxUtil> m_util;
    std::vector<uint8_t> m_frame;
};

TEST_F(ImmediateDrawGlTest, RectangleEllipseAndLineCoverTheirPixels) {
    if (IsSkipped()) return;
    // Pixel coordinates, y down, through the pushed 2D transform.
    KyMatrix toClip = KyMatrix::kIdentity;
    toClip.m[0][0] = 2.0f / kDrawWidth;
    toClip.m[1][1] = -2.0f / kDrawHeight;
    toClip.m[3][0] = -1.0f;
    toClip.m[3][1] = 1.0f;
    m_util->pushMatrix(toClip);
    m_util->drawFilledRectangle2d(0.5f, KyColor{255, 0, 0, 255}, KyRect{10, 10, 50, 40});
    m_util->drawFilledEllipse2d(0.5f, KyColor{0, 255, 0, 255}, KyRect{80, 10, 60, 40}, 32);
    m_util->drawLine2d(0.5f, KyColor{255, 255, 255, 255}, KyVector2{10, 90.5f}, KyVector2{150, 90.5f});
    m_util->popMatrix();
    drawFrame();
    if (HasFatalFailure()) return;

    const struct {
        int x, y;
        Rgb want;
        const char* where;
    } cases[] = {
        {35, 30, kRed, "rectangle centre"},
        {11, 11, kRed, "rectangle top-left corner"},
        {58, 48, kRed, "rectangle bottom-right corner"},
        {8, 30, kBlack, "left of the rectangle"},
        {35, 52, kBlack, "below the rectangle"},
        {62, 30, kBlack, "right of the rectangle"},
        {110, 30, kGreen, "ellipse centre"},
        {82, 30, kGreen, "ellipse left end"},
        {110, 12, kGreen, "ellipse top"},
        {84, 13, kBlack, "ellipse bounding box corner, outside the curve"},
        {136, 47, kBlack, "opposite corner, outside the curve"},
        {110, 55, kBlack, "below the ellipse"},
        {80, 90, kWhiteRgb, "line middle"},
        {12, 90, kWhiteRgb, "line near its start"},
        {80, 87, kBlack, "above the line"},
        {80, 93, kBlack, "below the line"},
        {155, 90, kBlack, "past the line's end"},
    };
    for (const auto& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.want) << c.where << " (" << c.x << "," << c.y << ")";
}

}  // namespace
