// The waves' debug drawings on the OpenGL device: each wave's 2D outline on
// a map of 80 m x 60 m, the whirlpool's funnel, the banked turn's spokes and
// a wake segment in 3D seen from above, read back and checked where lines
// must and must not be. Set KY_WAVE_DEBUG_PNG to keep the last frame.
#include "../gfx/KyGlBasicDrawFixture.h"
#include "KyCamera.h"
#include "KyTestPng.h"
#include "KyWaterBankedTurnWave.h"
#include "KyWaterBumpWave.h"
#include "KyWaterFlatWakeWave.h"
#include "KyWaterInfinitePointWave.h"
#include "KyWaterPointWave.h"
#include "KyWaterRampWave.h"
#include "KyWaterWakeWave.h"
#include "KyWaterWhirlpoolWave.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {
// Gives two pixels per metre on both axes, 160 / 80 and 120 / 60, so circles stay round on the
// map.
constexpr int kMapWidth = 160;
constexpr int kMapHeight = 120;
constexpr float kHalfX = 40.0f, kHalfY = 30.0f;  // metres shown either side of the origin

// Opens a small frame for each test and reads it back after drawing. Waves draw through m_util,
// drawFrame renders, and the lookups turn a map or world point into a pixel of that frame. Lookups
// therefore make sense only after drawFrame.
class WaveDebugDrawGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override { openBasicDraw("wave debug", kMapWidth, kMapHeight); }
    void TearDown() override { closeBasicDraw(); }

    // Runs `draw` under a 2D transform from metres to the whole frame.
    void drawMap(const std::function<void()>& draw) {
        // Divides metres by the half extents, so x 40 lands on the clip edge at 1 and x 20 at 0.5.
        KyMatrix toClip;
        toClip.m[0][0] = 1.0f / kHalfX;
        toClip.m[1][1] = 1.0f / kHalfY;
        m_util->pushMatrix(toClip);
        draw();
        // Taken off again before the frame is rendered, so the next drawing starts from the matrix
        // that was there before.
        m_util->popMatrix();
        drawFrame();
        keep();
    }
    // Each call writes to the same path, so a later frame replaces an earlier one.
    void keep() {
        if (const char* path = std::getenv("KY_WAVE_DEBUG_PNG"))
            kyWriteTestPng(path, m_frame.data(), kMapWidth, kMapHeight);
    }
    // The brightest pixel within one pixel of the map point (x, y) metres.
    Rgb mapPixel(float x, float y) const {
        // Rows count downwards, hence the minus for y. The point (10, 0) gives column (0.125 +
        // 0.5) * 160 = 100 and row 60. The cast cuts off fractions, and the search around the
        // pixel absorbs that error.
        return brightest(int((x / kHalfX * 0.5f + 0.5f) * kMapWidth), int((0.5f - y / kHalfY * 0.5f) * kMapHeight));
    }
    Rgb worldPixel(const KyCamera& camera, const KyVector3& p) const {
        // Dividing by w applies the perspective, so the point has to lie in front of the camera.
        const KyVector4 clip = camera.getViewProjection().transform(KyVector4(p.x, p.y, p.z, 1.0f));
        return brightest(int((clip.x / clip.w * 0.5f + 0.5f) * kMapWidth),
                         int((0.5f - clip.y / clip.w * 0.5f) * kMapHeight));
    }
    // Searches a block of 3 x 3 pixels, cut off at the frame's edges, because a thin line may be
    // rasterised one pixel beside the computed place. A point well outside the frame leaves the
    // loops empty and returns black, which reads as nothing drawn.
    Rgb brightest(int cx, int cy) const {
        Rgb best{0, 0, 0};
        for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, kMapHeight - 1); ++y)
            for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, kMapWidth - 1); ++x) {
                const Rgb c = pixel(x, y);
                if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
            }
        return best;
    }
};

// 'g' for the translucent green outlines, 'w' for light grey, 'y' for
// yellow, '-' for nothing drawn.
char kind(const Rgb& c) {
    // The order matters. Very dark pixels go first, so that a faint tint is not taken for green.
    // Green comes before yellow, since a colour such as (110, 230, 50) meets both conditions.
    if (c.r < 16 && c.g < 16 && c.b < 16) return '-';
    if (c.g > 2 * c.r && c.g > 2 * c.b) return 'g';
    if (c.r > 100 && c.g > 100 && c.b < c.r / 2) return 'y';
    if (c.r > 100 && c.g > 100 && c.b > 100) return 'w';
    // Matches no expected letter, so an unforeseen colour fails the test.
    return '?';
}

// The letter is one that kind returns. The wake test also uses 'x' for "a line here", whose colour
// depends on who holds the wave.
struct MapPoint {
    float x, y;
    char want;
};

// At age 5 and speed 10 the front has long covered the whole range, so the side lines stand the
// full 10 m from the centre line.
KyWaterWakeWaveParams waveDebugDrawWakeNode(float x, float dirX, float age) {
    KyWaterWakeWaveParams n;
    n.position = {x, 0.0f, 0.0f};
    n.direction = {dirX, 0.0f};
    n.falloffTime = 10.0f;
    n.decayTime = 1.0f;
    n.magnitude = 1.0f;
    n.range = 10.0f;
    n.speed = 10.0f;
    n.frequency = 5.0f;
    n.age = age;
    return n;
}
}  // namespace

TEST_F(WaveDebugDrawGlTest, OutlinesOnTheMapFollowEachWavesPlaceSizeAndTurn) {
    if (IsSkipped()) return;
    KyWaterWhirlpoolWaveDesc whirl;
    whirl.outerRadius = 20.0f;
    whirl.innerRadius = 5.0f;
    whirl.depth = 10.0f;
    KyWaterPointWaveDesc point;
    // With its centre at x 10 and a radius of 15 the circle passes through (25, 0) and (10, 15). A
    // circle drawn around the origin would hit (-15, 0), which must stay empty.
    point.position = {10.0f, 0.0f, 0.0f};
    point.rangeEnd = 15.0f;
    KyWaterInfinitePointWaveDesc endless;
    endless.rangeEnd = 25.0f;
    KyWaterBumpWaveDesc bump;
    bump.sizeX = 20.0f;
    bump.sizeY = 10.0f;
    bump.maxHeight = 1.0f;
    KyWaterBumpWaveDesc turnedBump = bump;
    turnedBump.rotationZ = 1.5707964f;  // a quarter turn: 10 m across, 20 m along y
    KyWaterRampWaveDesc ramp;
    // Half sizes of 10 and 15 around (-10, 5) put the edges at x -20 and 0 and the far end at y
    // 20.
    ramp.position = {-10.0f, 5.0f, 0.0f};
    ramp.size = {20.0f, 30.0f, 4.0f};
    ramp.transitionRatio = 0.5f;
    KyWaterBankedTurnWaveDesc bank;
    bank.innerRadius = 10.0f;
    bank.outerRadius = 20.0f;
    bank.height = 2.0f;
    // The outline ignores this angle. The point (-20, 0) lies a quarter turn away from +Y and is
    // still expected to be drawn.
    bank.angularSize = 1.0f;

    const struct {
        const char* what;
        // Each wave is made without a manager, and the reference it starts with is released at the
        // end of its turn in the loop.
        KyWaterWave* wave;
        std::vector<MapPoint> points;
    } cases[] = {
        {"whirlpool", new KyWaterWhirlpoolWave(whirl), {{20, 0, 'g'}, {0, -20, 'g'}, {5, 0, '-'}, {0, 0, '-'}}},
        {"point", new KyWaterPointWave(point), {{25, 0, 'w'}, {10, 15, 'w'}, {10, 0, '-'}, {-15, 0, '-'}}},
        {"infinite point", new KyWaterInfinitePointWave(endless), {{-25, 0, 'w'}, {0, 25, 'w'}, {0, 0, '-'}}},
        {"bump", new KyWaterBumpWave(bump), {{10, 0, 'g'}, {0, 5, 'g'}, {0, 10, '-'}, {0, 0, '-'}}},
        {"turned bump", new KyWaterBumpWave(turnedBump), {{0, 10, 'g'}, {5, 0, 'g'}, {10, 0, '-'}, {0, 0, '-'}}},
        {"ramp", new KyWaterRampWave(ramp), {{0, 5, 'g'}, {-20, 5, 'g'}, {-10, 20, 'g'}, {-10, 5, '-'}}},
        {"banked turn", new KyWaterBankedTurnWave(bank), {{-20, 0, 'g'}, {0, 20, 'g'}, {0, 10, '-'}}},
    };
    for (const auto& c : cases) {
        drawMap([&] { c.wave->debugDraw2d(); });
        // A fatal assertion inside a helper leaves just that helper, so the test has to look for
        // it and stop by itself.
        if (HasFatalFailure()) return;
        for (const MapPoint& p : c.points)
            EXPECT_EQ(kind(mapPixel(p.x, p.y)), p.want) << c.what << " at " << p.x << "," << p.y << " "
                                                        << mapPixel(p.x, p.y);
        // A matrix left on the stack would scale the next wave's outline a second time.
        EXPECT_EQ(m_util->getMatrix(), KyMatrix::kIdentity) << c.what << ": the 2D transform is restored";
        c.wave->removeRef();
    }
}

TEST_F(WaveDebugDrawGlTest, WakeSegmentsAreYellowWhileHeldAndGreyAfterBothOnTheMapAndIn3d) {
    if (IsSkipped()) return;
    // Tail at x -20, head at x 20, both travelling +X: the centre line, the
    // tail's cross line and the two side lines 10 m out; no head cross line.
    const KyWaterWakeWaveDesc desc;
    KyCamera camera;
    camera.setProjection(1.2f, float(kMapWidth) / kMapHeight, 1.0f, 200.0f);
    // Looks straight down from 60 m with +Y up, so the 3D picture has the same orientation as the
    // map and one list of points serves both.
    camera.setViewMatrix(KyVector3(0, 0, 60), KyVector3(0, 0, 0), KyVector3(0, 1, 0));
    const MapPoint lines[] = {{0, 0, 'x'}, {-20, 5, 'x'}, {0, 10, 'x'}, {0, -10, 'x'}, {20, 5, '-'}, {0, 5, '-'}};
    for (const bool flat : {false, true}) {
        // The two branches make unrelated pointer types, so one is cast to the base to give the
        // expression a common type.
        KyWaterWave* wave = flat ? static_cast<KyWaterWave*>(new KyWaterFlatWakeWave(desc, waveDebugDrawWakeNode(-20, 1, 5)))
                                 : new KyWaterWakeWave(desc, waveDebugDrawWakeNode(-20, 1, 5));
        if (flat)
            static_cast<KyWaterFlatWakeWave*>(wave)->update(waveDebugDrawWakeNode(20, 1, 5));
        else
            static_cast<KyWaterWakeWave*>(wave)->update(waveDebugDrawWakeNode(20, 1, 5));
        // Held comes first. Its extra reference is dropped at the end of that pass, which leaves
        // the single reference the second pass needs for the grey lines.
        for (const bool held : {true, false}) {
            if (held) wave->addRef();  // the emitter's reference
            const char line = held ? 'y' : 'w';
            drawMap([&] { wave->debugDraw2d(); });
            if (HasFatalFailure()) return;
            for (const MapPoint& p : lines)
                EXPECT_EQ(kind(mapPixel(p.x, p.y)), p.want == 'x' ? line : '-')
                    << (flat ? "flat " : "") << "2D " << p.x << "," << p.y;
            wave->debugDraw3d(camera);
            // Renders a second frame, so the 3D lines are judged separately from the map.
            drawFrame();
            keep();
            if (HasFatalFailure()) return;
            for (const MapPoint& p : lines)
                EXPECT_EQ(kind(worldPixel(camera, {p.x, p.y, 0})), p.want == 'x' ? line : '-')
                    << (flat ? "flat " : "") << "3D " << p.x << "," << p.y;
            if (held) wave->removeRef();
        }
        wave->removeRef();
    }
}

TEST_F(WaveDebugDrawGlTest, WhirlpoolFunnelAndBankedTurnSpokesIn3d) {
    if (IsSkipped()) return;
    KyCamera camera;
    camera.setProjection(1.2f, float(kMapWidth) / kMapHeight, 1.0f, 200.0f);
    camera.setViewMatrix(KyVector3(0, 0, 60), KyVector3(0, 0, 0), KyVector3(0, 1, 0));

    KyWaterWhirlpoolWaveDesc whirl;
    // Puts the rim at x -3 and at y 12. The turn's spokes start to the right of x 0, so both waves
    // fit into one frame without touching.
    whirl.position = {-15.0f, 0.0f, 0.0f};
    whirl.outerRadius = 12.0f;
    whirl.innerRadius = 4.0f;
    whirl.depth = 10.0f;
    auto* pool = new KyWaterWhirlpoolWave(whirl);
    pool->debugDraw3d(camera);
    // A quarter turn about +Y centred on (15, -10): spokes from r 10 to 20.
    KyWaterBankedTurnWaveDesc bank;
    bank.position = {15.0f, -10.0f, 0.0f};
    // If the angle were applied, almost a half turn, the spokes would fan out towards -Y and reach
    // the point checked behind the turn.
    bank.rotationZ = 3.0f;  // not applied to the drawing
    bank.innerRadius = 10.0f;
    bank.outerRadius = 20.0f;
    bank.height = 2.0f;
    // The middle spoke runs along +Y from the centre at y -10, so it starts at y 0 and ends at y
    // 10. Its crest is halfway, at y 5 and at the full height of 2 m.
    bank.angularSize = 1.5707964f;
    auto* turn = new KyWaterBankedTurnWave(bank);
    turn->debugDraw3d(camera);
    drawFrame();
    keep();
    if (HasFatalFailure()) return;
    const struct {
        KyVector3 p;
        char want;
        const char* what;
    } cases[] = {
        {{-3, 0, 0}, 'y', "whirlpool rim"},
        {{-15, 12, 0}, 'y', "whirlpool rim, top"},
        {{-15, 4, -10}, 'y', "whirlpool bottom ring"},
        {{-15, 0, -10}, '-', "whirlpool centre"},
        {{15, 0, 0}, 'y', "middle spoke, inner end"},
        {{15, 10, 0}, 'y', "middle spoke, outer end"},
        {{15, 5, 2}, 'y', "middle spoke at its crest"},
        {{15, -25, 0}, '-', "behind the turn"},
        {{15, -10, 0}, '-', "turn centre"},
    };
    // The bottom ring is 10 m farther from the camera and so appears closer to the middle of the
    // frame, which is why the points are projected with their z.
    for (const auto& c : cases)
        EXPECT_EQ(kind(worldPixel(camera, c.p)), c.want) << c.what << " " << worldPixel(camera, c.p);
    pool->removeRef();
    turn->removeRef();
}
