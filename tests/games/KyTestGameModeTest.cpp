// The test mode's turning square: where its corners go at given system
// times on given displays, what its enter needs, and what one frame of it
// draws on the recording device.
#include "KyAssetFactory.h"
#include "KyFakeSys.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyIndexBuffer.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyTestContentRoot.h"
#include "KyTestGameMode.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyVertexBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

namespace {
// Checks the turning square first as plain arithmetic and then as recorded draw calls.
// testModeCorners sends the mode's own vertices through its transform and returns pixel positions,
// which the two square tests measure for orientation, period and side lengths. The fixture tests
// use a recording device with real files and a real sorter: one makes entering fail, the other
// enters the mode, draws one frame and compares the recorded draw with the mode's vertices and
// texture.
constexpr double kTestModePi = 3.14159265358979323846;

struct TestModeCorner {
    float x, y;  // pixels from the display's centre, y down
};

// The square's four corners on a width x height display at `time`.
std::array<TestModeCorner, 4> testModeCorners(double time, int width, int height) {
    const KyMatrix m = KyTestGameMode::squareTransform(time, width, height);
    std::array<TestModeCorner, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const KyTestGameMode::Vertex& v = KyTestGameMode::kVertices[i];
        const KyVector3 p = m.transformPoint(KyVector3(v.x, v.y, v.z));
        // The transform yields display coordinates from 0 to 1 with the centre at 0.5. On a 1280
        // pixel wide display an x of 0.75 becomes (0.75 - 0.5) * 1280 = 320 pixels right of the
        // centre.
        out[size_t(i)] = {(p.x - 0.5f) * float(width), (p.y - 0.5f) * float(height)};
    }
    return out;
}

float testModeDistance(const TestModeCorner& a, const TestModeCorner& b) { return std::hypot(a.x - b.x, a.y - b.y); }

void registerTestModeAssetTypes() {
    KyAssetFactory::instance()->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema,
                                             &KyTextureAsset::bake, KyTextureAsset::kVersion, true);
}
}  // namespace

TEST(TestGameModeSquare, AtTimeZeroItsSidesAreAxisAlignedAndAtAQuarterTurnItsCornersPointUpDownLeftAndRight) {
    struct Case {
        double time;
        bool diamond;  // corners on the axes (else sides along them)
    };
    // The angle in radians equals the time in seconds, so pi/4 s is 45 degrees. A square looks the
    // same after every 90 degrees, which is why pi/2 s counts as upright again.
    const Case cases[] = {
        {0.0, false},
        {kTestModePi / 4.0, true},
        {kTestModePi / 2.0, false},
        {2.0 * kTestModePi, false},                    // one whole turn
        {2.0 * kTestModePi + kTestModePi / 4.0, true},
    };
    // A square, a wide and a tall display. The size follows the height on each: at 720x1280 the
    // corners lie 640 pixels from the centre, beyond the side edges at 360.
    for (const auto& [width, height] : {std::pair{720, 720}, std::pair{1280, 720}, std::pair{720, 1280}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.time << " s on " << width << "x" << height);
            const auto corners = testModeCorners(c.time, width, height);
            const float half = 0.5f * float(height);  // a corner's distance from the centre, in pixels
            int up = 0, down = 0, left = 0, right = 0;
            for (const TestModeCorner& p : corners) {
                EXPECT_NEAR(std::hypot(p.x, p.y), half, 1e-3f * half);
                if (c.diamond) {
                    // Compared with a tolerance, 0.36 pixels at a height of 720, because the
                    // rotated floats seldom come out as exactly zero.
                    const bool onY = std::fabs(p.x) < 1e-3f * half, onX = std::fabs(p.y) < 1e-3f * half;
                    EXPECT_TRUE(onX || onY) << p.x << "," << p.y;
                    up += onY && p.y < 0;
                    down += onY && p.y > 0;
                    left += onX && p.x < 0;
                    right += onX && p.x > 0;
                } else {
                    // 0.70710678 is 1 / sqrt(2), the share of the half diagonal along each axis at
                    // 45 degrees: 360 pixels give about 254.6.
                    EXPECT_NEAR(std::fabs(p.x), half * 0.70710678f, 1e-3f * half) << p.x;
                    EXPECT_NEAR(std::fabs(p.y), half * 0.70710678f, 1e-3f * half) << p.y;
                }
            }
            if (c.diamond) {
                // Two corners on the same tip would each pass the checks above; the counts demand
                // one corner per tip.
                EXPECT_EQ((std::array{up, down, left, right}), (std::array{1, 1, 1, 1}));
            }
        }
    }
}

TEST(TestGameModeSquare, OneTurnTakesTwoPiSecondsAndTheSquareStaysSquareOnAWideDisplay) {
    // Compares corner by corner, so it tells a whole turn from a quarter turn, which the outline
    // alone cannot do.
    for (const double time : {0.3, 1.0, 2.5, 4.0}) {
        SCOPED_TRACE(time);
        const auto now = testModeCorners(time, 1920, 1080);
        const auto later = testModeCorners(time + 2.0 * kTestModePi, 1920, 1080);
        const auto halfTurn = testModeCorners(time + kTestModePi, 1920, 1080);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(now[i].x, later[i].x, 0.05f);
            EXPECT_NEAR(now[i].y, later[i].y, 0.05f);
            // Half a turn takes each corner to the opposite side.
            EXPECT_NEAR(now[i].x, -halfTurn[i].x, 0.05f);
            EXPECT_NEAR(now[i].y, -halfTurn[i].y, 0.05f);
        }
        // Strip order 0 1 3 2 walks the outline: four equal sides, two equal diagonals.
        const float side = testModeDistance(now[0], now[1]);
        // The diagonal equals the height, 1080 pixels, so a side is 1080 / sqrt(2), about 763.7.
        // Equal sides alone would also fit a rhombus; the equal diagonals rule that out.
        EXPECT_NEAR(side, 1080.0f * 0.70710678f, 0.05f);
        EXPECT_NEAR(testModeDistance(now[1], now[3]), side, 0.05f);
        EXPECT_NEAR(testModeDistance(now[3], now[2]), side, 0.05f);
        EXPECT_NEAR(testModeDistance(now[2], now[0]), side, 0.05f);
        EXPECT_NEAR(testModeDistance(now[0], now[3]), testModeDistance(now[1], now[2]), 0.05f);
    }
}

class TestGameModeTest : public ::testing::Test {
protected:
    // The device comes first and the sorter last, and TearDown releases them the other way round.
    void SetUp() override {
        gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(gfx->init(nullptr));
        file.create();
        ASSERT_TRUE(file->init(content.path(), ""));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
    }
    // Not part of SetUp, so that a test can replace the texture list on disk before the factory is
    // initialised.
    void startFactory() {
        factory.create();
        ASSERT_TRUE(factory->init(&registerTestModeAssetTypes, "Full"));
    }
    void TearDown() override {
        factory.reset();
        sort.reset();
        file.reset();
        gfx.reset();
    }

    KyTestContentRoot content{"kytestmode", {{"KyTextureAsset", "Textures.json", "Data/Textures"}}};
    std::unique_ptr<KyNullGfx> gfx;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyAssetFactory> factory;
};

TEST_F(TestGameModeTest, EnterFailsWithoutTheChickenTextureAndKeepsNothing) {
    // The texture list without "Pfx/Chicken".
    std::ofstream(content.path() + "Data/AssetLists/Textures.json") << R"({"Test": {"File": "Data/Textures/Test.tga"}})";
    // The list must be rewritten before this call. Opening the stream truncates the old file, so
    // no entry of the full list remains.
    startFactory();
    KyTestGameMode mode;
    EXPECT_FALSE(mode.enter());
    EXPECT_EQ(mode.getMesh(), nullptr);
    EXPECT_EQ(mode.getTexture(), nullptr);
    EXPECT_EQ(sort->getMeshCount(), 0) << "the square's mesh is given back";
}

TEST_F(TestGameModeTest, AFrameClearsToBlackAndDrawsTheSquareFromItsOwnBuffersWithTheChicken) {
    startFactory();
    // Started after the factory and reset before TearDown takes the factory away.
    KyScopedComponent<KyGfxUtil> util(std::in_place);
    ASSERT_TRUE(util->init());
    KyFakeSys sys;
    sys.setTime(kTestModePi / 4.0);
    {
        // The inner block destroys the mode while the utilities, sorter and device still exist.
        KyTestGameMode mode;
        ASSERT_TRUE(mode.enter());
        ASSERT_NE(mode.getTexture(), nullptr);
        EXPECT_EQ(mode.tick(0.1f), "");
        // Drops the calls recorded during setup and enter, so the counts below belong to this one
        // frame.
        gfx->clearRecording();
        mode.draw();
        sort->submitFrame();
        sort->flush();
        // Fatal on failure, because the next line takes the first element.
        ASSERT_EQ(gfx->getDraws().size(), 1u);
        const KyNullGfx::Draw& d = gfx->getDraws()[0];
        // Four indices in a strip make two triangles: 0 1 2, and 3 joined to the edge 1 2.
        EXPECT_EQ(d.type, KyGfxPrimitiveType::TriangleStrip);
        EXPECT_EQ(d.primitiveCount, 2u);
        ASSERT_NE(d.vertexBuffer, nullptr);
        // Four vertices of 20 bytes each. The size is asserted first so that memcmp does not read
        // past the buffer.
        ASSERT_EQ(d.vertexBuffer->getSize(), 80u);
        EXPECT_EQ(std::memcmp(d.vertexBuffer->getCpuData(), KyTestGameMode::kVertices, 80), 0);
        EXPECT_EQ(d.indexData, (std::vector<uint16_t>{0, 1, 2, 3}));
        EXPECT_EQ(d.textures[0], mode.getTexture()->getTexture());
        EXPECT_EQ(gfx->getClearCount(), 1) << "the back buffer is cleared first";
        EXPECT_EQ(gfx->countCalls("setCullMode"), 1u);
        // Leaving must give the mesh back to the sorter, as the count of 0 shows.
        mode.exit();
        EXPECT_EQ(sort->getMeshCount(), 0);
    }
    util.reset();
}
