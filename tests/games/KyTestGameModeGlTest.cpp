// The test mode drawn by the OpenGL device and read back at two system
// times: at 0 s the chicken square stands with its sides along the axes, a
// quarter of a half turn later (pi/4 s) it stands on a corner, on black
// either way and square on a 16:9 display.
#include "KyAssetFactory.h"
#include "KyFakeSys.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlTestVideo.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyTestContentRoot.h"
#include "KyTestGameMode.h"
#include "KyTextureAsset.h"

#include <string>
#include <vector>

namespace {
constexpr int kTestModeGlWidth = 320;
constexpr int kTestModeGlHeight = 180;
constexpr double kTestModeGlQuarter = 3.14159265358979323846 / 4.0;

void registerTestModeGlTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema, &KyShaderAsset::bake,
                    KyShaderAsset::kVersion, true);
    f->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                    KyTextureAsset::kVersion, true);
}

class TestGameModeGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(content.path().empty());
        file.create();
        file->init(content.path(), "");
        openDevice("test mode", kTestModeGlWidth, kTestModeGlHeight);
    }
    void TearDown() override {
        closeDevice();
        file.reset();
    }
    // Not near-black at (x, y) pixels from the centre, y down.
    bool lit(const std::vector<uint8_t>& frame, int dx, int dy) const {
        const int x = kTestModeGlWidth / 2 + dx, y = kTestModeGlHeight / 2 + dy;
        const uint8_t* p = &frame[(size_t(y) * kTestModeGlWidth + size_t(x)) * 4];
        return p[0] >= 8 || p[1] >= 8 || p[2] >= 8;
    }

    KyTestContentRoot content{"kytestmodegl",
                              {{"KyShaderAsset", "Shaders.json", "Data/Shaders"},
                               {"KyTextureAsset", "Textures.json", "Data/Textures"}}};
    KyScopedComponent<KyPosixFile> file;
};
}  // namespace

TEST_F(TestGameModeGlTest, TheSquareTurnsAnEighthOfATurnInAQuarterOfPiSecondsOnBlack) {
    if (IsSkipped()) return;
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(false));
    sort->postInit();
    KyScopedComponent<KyAssetFactory> factory(std::in_place);
    ASSERT_TRUE(factory->init(&registerTestModeGlTypes, "Full"));
    KyScopedComponent<KyGfxUtil> util(std::in_place);
    ASSERT_TRUE(util->init());
    KyFakeSys sys;
    KyTestGameMode mode;
    ASSERT_TRUE(mode.enter());
    const int h = kTestModeGlHeight;
    struct Probe {
        int dx, dy;
        bool upright, onCorner;  // lit at 0 s, lit at pi/4 s
    };
    const Probe probes[] = {
        {0, 0, true, true},                                  // the middle
        {h * 3 / 10, h * 3 / 10, true, false},               // the diagonals: inside the upright square only
        {-h * 3 / 10, h * 3 / 10, true, false},
        {h * 3 / 10, -h * 3 / 10, true, false},
        {-h * 3 / 10, -h * 3 / 10, true, false},
        {h * 45 / 100, 0, false, true},                      // the axes: inside the corners only
        {-h * 45 / 100, 0, false, true},
        {0, h * 45 / 100, false, true},
        {0, -h * 45 / 100, false, true},
        {h * 33 / 100, 0, true, true},                       // as wide as high: its side lies at 0.354 h
        {h * 40 / 100, h * 15 / 100, false, false},
        {-h * 40 / 100, -h * 15 / 100, false, false},
        {kTestModeGlWidth / 2 - 4, 0, false, false},          // far out on a 16:9 display
    };
    for (const double time : {0.0, kTestModeGlQuarter}) {
        SCOPED_TRACE(time);
        sys.setTime(time);
        beginClearedScene(KyColor(90, 90, 90, 255));  // the mode's own clear must paint it black
        mode.draw();
        sort->submitFrame();
        sort->flush();
        std::vector<uint8_t> frame(size_t(kTestModeGlWidth) * kTestModeGlHeight * 4);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        for (const Probe& p : probes)
            EXPECT_EQ(lit(frame, p.dx, p.dy), time == 0.0 ? p.upright : p.onCorner) << p.dx << "," << p.dy;
    }
    mode.exit();
}
