// The split-screen mode's black separators between 2, 3 and 4 viewports,
// queued through the drawing utilities' basic 2D material, drawn by the
// OpenGL device and read back: black on every dividing line, the clear
// colour away from them.
#include "KyAssetFactory.h"
#include "KyConfigManager.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlTestVideo.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KySplitScreenGameMode.h"
#include "KyViewportManager.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Draws the split-screen separators for two, three and four viewports into a small OpenGL back
// buffer and tests single pixels of the result. The fixture builds a temporary content root with
// the shader lists, mounts it through the file component and then opens the device. The test
// brings up the sorter, the asset factory and the drawing utilities on top of that, in this order.
// Each case clears the scene, queues the separators, submits and flushes the sorter and reads the
// frame back before probing it.
constexpr int kSplitScreenSeparatorsGlWidth = 160;
constexpr int kSplitScreenSeparatorsGlHeight = 90;
// Grey 40 lies well above the limit of 8 in isBlack, so a pixel that was only cleared cannot pass
// for a line.
constexpr KyColor kSplitScreenSeparatorsGlClear{40, 40, 40, 255};

void registerShaderType() {
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

class SplitScreenSeparatorsGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kyseparatorsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The slash at the end matters because the paths below are joined by plain concatenation.
        root = std::string(pattern) + "/";
        std::filesystem::create_directories(root + "Data/AssetLists");
        std::filesystem::copy(KY_SOURCE_DIR "/data/Data/Shaders", root + "Data/Shaders",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(KY_SOURCE_DIR "/data/Data/AssetLists/Shaders.json",
                                   root + "Data/AssetLists/Shaders.json");
        // GameInfo.json names Assets.json, which maps the asset type to its list. Each stream is a
        // temporary that closes at the end of its statement, so both files are complete before the
        // file component starts.
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json") << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json"})";
        file.create();
        file->init(root, "");
        openDevice("separators", kSplitScreenSeparatorsGlWidth, kSplitScreenSeparatorsGlHeight);
    }
    void TearDown() override {
        closeDevice();
        file.reset();
        // root is still empty when mkdtemp failed, because SetUp returns at that assertion; there
        // is then no directory to remove.
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    static bool isBlack(const std::vector<uint8_t>& frame, int x, int y) {
        // Four bytes per pixel, rows from index 0: (80, 45) starts at byte (45 * 160 + 80) * 4 =
        // 29120.
        const uint8_t* p = &frame[(size_t(y) * kSplitScreenSeparatorsGlWidth + x) * 4];
        return p[0] < 8 && p[1] < 8 && p[2] < 8;
    }
    // Black at (x, y) or one pixel before it along the other axis (a line
    // on a pixel edge may land on either side).
    static bool blackNear(const std::vector<uint8_t>& frame, int x, int y, bool horizontal) {
        // The tests for y > 0 and x > 0 keep the neighbour's index inside the frame.
        return isBlack(frame, x, y) || (horizontal ? y > 0 && isBlack(frame, x, y - 1) : x > 0 && isBlack(frame, x - 1, y));
    }

    std::string root;
    KyScopedComponent<KyPosixFile> file;
};
}  // namespace

TEST_F(SplitScreenSeparatorsGlTest, BlackLinesDivideTwoThreeAndFourViewports) {
    if (IsSkipped()) return;
    // These components are locals, so they go in reverse order at the end of the body, before
    // TearDown closes the device.
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(false));
    KyScopedComponent<KyAssetFactory> factory(std::in_place);
    ASSERT_TRUE(factory->init(&registerShaderType, "Full"));
    KyScopedComponent<KyGfxUtil> util(std::in_place);
    ASSERT_TRUE(util->init());
    const int midX = kSplitScreenSeparatorsGlWidth / 2, midY = kSplitScreenSeparatorsGlHeight / 2;
    struct Probe {
        int x, y;
        bool horizontal;  // on a horizontal line (else a vertical one)
    };
    // Three views have a vertical line in the lower half only: (80, 55) is black while (80, 10)
    // keeps the clear colour. The horizontal flag has no effect on the clear probes, which test
    // exactly one pixel.
    const struct {
        int views;
        std::vector<Probe> black;
        std::vector<Probe> clear;
    } cases[] = {
        {2, {{5, midY, true}, {midX, midY, true}, {kSplitScreenSeparatorsGlWidth - 5, midY, true}}, {{midX, 10, true}, {midX + 20, midY + 10, true}, {midX, kSplitScreenSeparatorsGlHeight - 10, true}}},
        {3, {{5, midY, true}, {kSplitScreenSeparatorsGlWidth - 5, midY, true}, {midX, midY + 10, false}, {midX, kSplitScreenSeparatorsGlHeight - 5, false}},
         {{midX, 10, false}, {midX - 20, midY + 20, false}}},
        {4, {{5, midY, true}, {kSplitScreenSeparatorsGlWidth - 5, midY, true}, {midX, 5, false}, {midX, kSplitScreenSeparatorsGlHeight - 5, false}},
         {{midX - 20, 20, true}, {midX + 20, midY + 20, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.views);
        beginClearedScene(kSplitScreenSeparatorsGlClear);
        KyViewportManager vm;
        ASSERT_EQ(vm.setViewportCount(c.views), c.views);
        KySplitScreenGameMode::drawSeparators(vm);
        sort->submitFrame();
        sort->flush();
        std::vector<uint8_t> frame(size_t(kSplitScreenSeparatorsGlWidth) * kSplitScreenSeparatorsGlHeight * 4);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        for (const Probe& p : c.black) EXPECT_TRUE(blackNear(frame, p.x, p.y, p.horizontal)) << p.x << "," << p.y;
        for (const Probe& p : c.clear) EXPECT_FALSE(isBlack(frame, p.x, p.y)) << p.x << "," << p.y;
    }
}
