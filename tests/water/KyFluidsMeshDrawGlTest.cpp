// The fluids mesh's debug drawing on the OpenGL device: the tiny hull baked
// from data/, seen from above through the basic 3D shader, covers its
// footprint in its colour and nothing else. With KY_FLUIDS_PNG set the frame
// is also written there as a PNG.
#include "KyFluidsFakes.h"
#include "KyFluidsMeshAsset.h"
#include "KyTestPng.h"
#include "../gfx/KyGlBasicDrawFixture.h"

#include <cstdlib>
#include <string>

namespace {
constexpr int kFluidsDrawWidth = 160;
constexpr int kFluidsDrawHeight = 120;

class FluidsMeshDrawGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override { openBasicDraw("fluids mesh", kFluidsDrawWidth, kFluidsDrawHeight); }
    void TearDown() override { closeBasicDraw(); }
};

TEST_F(FluidsMeshDrawGlTest, TinyHullSeenFromAboveCoversItsFootprint) {
    if (IsSkipped()) return;
    KyFluidsMeshAsset hull;
    ASSERT_TRUE(kyBakeFluidsMeshFile(std::string(KY_SOURCE_DIR) + "/data/Data/Models/TinyHull.json", hull));
    // Top view: x across, y up the screen, 20 px per metre; depth scaled into range.
    KyMatrix mvp = KyMatrix::kIdentity;
    mvp.m[0][0] = 40.0f / kFluidsDrawWidth;
    mvp.m[1][1] = 40.0f / kFluidsDrawHeight;
    mvp.m[2][2] = 0.1f;
    hull.drawDebug(KyColor{0, 200, 255, 255}, mvp);

    drawFrame();
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_FLUIDS_PNG"))
        EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kFluidsDrawWidth, kFluidsDrawHeight));
    // The footprint: x 60..100, y 20..100 pixels (2 × 4 m around the centre).
    const struct {
        int x, y;
        Rgb want;
    } cases[] = {{80, 60, {0, 200, 255}}, {62, 22, {0, 200, 255}}, {98, 98, {0, 200, 255}},
                 {56, 60, {0, 0, 0}},     {104, 60, {0, 0, 0}},    {80, 16, {0, 0, 0}},
                 {80, 104, {0, 0, 0}}};
    for (const auto& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.want) << c.x << "," << c.y;
}
}  // namespace
