// The ocean waves: pattern, tiling, the kinds' extents and fades, current,
// foam, rate of change, records that keep or remake the arrays, and the
// flat course rolling under a hull.
#include "KyWaterCircularOceanWave.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterInfiniteOceanWave.h"
#include "KyWaterRectangularOceanWave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The base record for these tests. They count on it giving 256 heights (a grid of 16 by 16), no
// motion and no foam; a test then changes the fields it is about.
KyWaterBaseOceanWaveDesc oceanDesc() { return KyWaterFlatCourse::oceanDesc(); }

// A wave held as the manager and a creator would hold it, so tick advances.
template <typename Wave> struct Held {
    // A new wave already counts one reference, which stands for the manager's; addRef adds the
    // creator's. tick needs both to advance, and the destructor drops both.
    template <typename Desc> explicit Held(const Desc& d) : wave(new Wave(d)) { wave->addRef(); }
    ~Held() {
        wave->removeRef();
        wave->removeRef();
    }
    Wave* operator->() const { return wave; }
    Wave* wave;
};

// Render vertices at the points, each with `foam` already on it.
std::vector<KyWaterRenderVertex> renderAt(const KyWaterWave& w, const std::vector<KyVector2>& points,
                                          float foam = 0.0f) {
    std::vector<KyWaterRenderVertex> v(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        v[i].x = points[i].x;
        v[i].y = points[i].y;
        v[i].foam = foam;
    }
    KyWaterSurfaceDataParams p;
    p.vertCount = int32_t(v.size());
    p.verts = v.data();
    p.stride = sizeof(KyWaterRenderVertex);
    // Selects the KyWaterRenderVertex layout, and the stride above has to go with it. physicsAt
    // leaves this field at its default and gets KyWaterPhysicsVertex.
    p.renderLayout = 1;
    w.getSurfaceData(p);
    return v;
}

std::vector<KyWaterPhysicsVertex> physicsAt(const KyWaterWave& w, const std::vector<KyVector2>& points) {
    std::vector<KyWaterPhysicsVertex> v(points.size());
    for (size_t i = 0; i < points.size(); ++i) v[i].position = {points[i].x, points[i].y, 0.0f};
    KyWaterSurfaceDataParams p;
    p.vertCount = int32_t(v.size());
    p.verts = v.data();
    p.stride = sizeof(KyWaterPhysicsVertex);
    w.getSurfaceData(p);
    return v;
}

float renderHeight(const KyWaterWave& w, float x, float y) { return renderAt(w, {{x, y}})[0].height; }

TEST(WaterOceanWaveTest, EqualRecordsGiveEqualPatternsThatTileThePlane) {
    for (float direction : {0.0f, 0.7f, 3.1415927f}) {
        SCOPED_TRACE(direction);
        KyWaterBaseOceanWaveDesc d = oceanDesc();
        d.waveDirection = direction;
        Held<KyWaterInfiniteOceanWave> a(d), b(d);
        a->tick(1.3f);
        b->tick(1.3f);
        // The pattern's axes are turned by the direction less pi. At direction pi theta is 0, so
        // alongU is (worldSize, 0) and alongV is (0, worldSize); one step along either lands on
        // the same point of the neighbouring tile.
        const float theta = direction - 3.1415927f;
        const KyVector2 alongU{std::cos(theta) * d.worldSize, -std::sin(theta) * d.worldSize};
        const KyVector2 alongV{std::sin(theta) * d.worldSize, std::cos(theta) * d.worldSize};
        float largest = 0.0f;
        for (KyVector2 p : {KyVector2{3.0f, 7.0f}, KyVector2{-21.5f, 40.25f}, KyVector2{12.0f, -3.5f}}) {
            const float h = renderHeight(*a.wave, p.x, p.y);
            largest = std::fmax(largest, std::fabs(h));
            // Exact equality: two waves with equal records and ticks must build the same pattern
            // and do the same arithmetic on it.
            EXPECT_EQ(h, renderHeight(*b.wave, p.x, p.y));
            EXPECT_NEAR(renderHeight(*a.wave, p.x + alongU.x, p.y + alongU.y), h, 1e-4f);
            EXPECT_NEAR(renderHeight(*a.wave, p.x + alongV.x, p.y + alongV.y), h, 1e-4f);
        }
        // Without this a field that is zero everywhere would pass the checks above.
        EXPECT_GT(largest, 1e-3f);
    }
}

TEST(WaterOceanWaveTest, PatchesPassThroughTheGridAndSlopesFollowTheHeights) {
    KyWaterBaseOceanWaveDesc d = oceanDesc();
    d.waveDirection = 3.1415927f;  // pattern axes along world X and Y
    d.complexity = 5;
    Held<KyWaterInfiniteOceanWave> w(d);
    w->tick(0.5f);
    const int n = w->getGridSize();
    ASSERT_EQ(n, 32);
    const float cell = d.worldSize / float(n);
    const float* h = w->getHeights();
    // World X picks the row and world Y the column: r = 5, c = 17 reads h[5 * 32 + 17] = h[177].
    // On a grid point the interpolated surface has to give the stored height.
    for (int r : {0, 5, 31})
        for (int c : {0, 17, 30})
            EXPECT_NEAR(renderHeight(*w.wave, float(r) * cell, float(c) * cell), h[r * n + c], 1e-5f) << r << c;

    // The render layout's slope is the gradient of its height.
    const float e = 0.01f;
    for (KyVector2 p : {KyVector2{3.3f, 7.1f}, KyVector2{-20.2f, 11.7f}}) {
        const KyWaterRenderVertex v = renderAt(*w.wave, {p})[0];
        // Central differences over 2e = 0.02 world units; their own error is why the tolerance is
        // wider than for heights.
        const float gx = (renderHeight(*w.wave, p.x + e, p.y) - renderHeight(*w.wave, p.x - e, p.y)) / (2 * e);
        const float gy = (renderHeight(*w.wave, p.x, p.y + e) - renderHeight(*w.wave, p.x, p.y - e)) / (2 * e);
        EXPECT_NEAR(v.dHdx, gx, 2e-3f);
        EXPECT_NEAR(v.dHdy, gy, 2e-3f);
    }
}

TEST(WaterOceanWaveTest, TickWithOnlyTheManagersReferenceEndsWithoutAdvancing) {
    auto* wave = new KyWaterInfiniteOceanWave(oceanDesc());
    const std::vector<float> before(wave->getHeights(), wave->getHeights() + 256);
    // With one reference left tick returns false, and neither the clock nor the heights may move.
    // After addRef the same call goes through.
    EXPECT_FALSE(wave->tick(0.5f));
    EXPECT_EQ(wave->getTime(), 0.0);
    EXPECT_EQ(std::vector<float>(wave->getHeights(), wave->getHeights() + 256), before);
    wave->addRef();
    EXPECT_TRUE(wave->tick(0.5f));
    EXPECT_EQ(wave->getTime(), 0.5);
    wave->removeRef();
    wave->removeRef();
}

TEST(WaterOceanWaveTest, CircularAndRectangularKindsAddNothingOnOrBeyondTheirEdges) {
    KyWaterCircularOceanWaveDesc c;
    // Copies only the base part of the record; position, radius and decay belong to the derived
    // record and are set below.
    static_cast<KyWaterBaseOceanWaveDesc&>(c) = oceanDesc();
    c.position = {10.0f, -5.0f, 0.0f};
    c.radius = 30.0f;
    c.decayRatio = 0.5f;
    Held<KyWaterCircularOceanWave> circle(c);
    KyWaterRectangularOceanWaveDesc r;
    static_cast<KyWaterBaseOceanWaveDesc&>(r) = oceanDesc();
    r.position = {10.0f, -5.0f, 0.0f};
    // Sizes are full extents: 40 by 20 around (10, -5) spans x from -10 to 30 and y from -15 to 5,
    // and the bounding radius is the half diagonal, sqrt(20^2 + 10^2).
    r.sizeX = 40.0f;
    r.sizeY = 20.0f;
    r.decayRatioX = 0.5f;
    r.decayRatioY = 0.5f;
    Held<KyWaterRectangularOceanWave> rect(r);
    Held<KyWaterInfiniteOceanWave> open(oceanDesc());
    circle->tick(2.0f);
    rect->tick(2.0f);
    open->tick(2.0f);

    EXPECT_EQ(circle->boundsMin.x, -20.0f);
    EXPECT_EQ(circle->boundsMax.y, 25.0f);
    EXPECT_EQ(circle->radius, 30.0f);
    EXPECT_EQ(rect->boundsMin.x, -10.0f);
    EXPECT_EQ(rect->boundsMax.y, 5.0f);
    EXPECT_FLOAT_EQ(rect->radius, std::sqrt(20.0f * 20.0f + 10.0f * 10.0f));

    const std::vector<KyVector2> circleOut = {{40.0f, -5.0f}, {10.0f, 25.0f}, {60.0f, 60.0f}};
    for (const auto& v : renderAt(*circle.wave, circleOut)) {
        EXPECT_EQ(v.height, 0.0f);
        EXPECT_EQ(v.dHdx, 0.0f);
    }
    const std::vector<KyVector2> rectOut = {{30.0f, -5.0f}, {-10.0f, -5.0f}, {10.0f, 5.0f}, {10.0f, -15.0f},
                                            {50.0f, 50.0f}};
    for (const auto& v : renderAt(*rect.wave, rectOut)) {
        EXPECT_EQ(v.height, 0.0f);
        EXPECT_EQ(v.dHdy, 0.0f);
    }
    for (const auto& v : physicsAt(*rect.wave, rectOut)) EXPECT_EQ(v.height, 0.0f);

    // Inside the decay ratio both carry the full field, relative to their centre.
    const float inner = renderHeight(*circle.wave, 13.0f, -2.0f);
    // (13, -2) less the centre (10, -5) is (3, 3), where the infinite wave is asked. That is 4.2
    // from the centre, inside the circle's undimmed 15, and inside the rectangle's 10 by 5.
    EXPECT_EQ(inner, renderHeight(*open.wave, 3.0f, 3.0f));
    EXPECT_EQ(renderHeight(*rect.wave, 13.0f, -2.0f), inner);
    // Half way through the circle's fade the weight is one half.
    EXPECT_NEAR(renderHeight(*circle.wave, 10.0f + 22.5f, -5.0f), 0.5f * renderHeight(*open.wave, 22.5f, 0.0f),
                1e-6f);
}

TEST(WaterOceanWaveTest, MotionMakesTheCurrentAndFoamOnlyWhenEnabled) {
    KyWaterBaseOceanWaveDesc d = oceanDesc();
    Held<KyWaterInfiniteOceanWave> still(d);
    // Set after still is made, so that still runs with neither motion nor foam.
    d.motion = 2.0f;
    d.foamEnabled = true;
    Held<KyWaterInfiniteOceanWave> moving(d);
    still->tick(1.0f);
    moving->tick(1.0f);
    std::vector<KyVector2> points;
    for (int i = 0; i < 20; ++i) points.push_back({float(i) * 3.7f, float(i) * -2.1f});

    float flow = 0.0f, foam = 0.0f;
    const auto slow = physicsAt(*still.wave, points);
    const auto fast = physicsAt(*moving.wave, points);
    // Foam adds to what other waves left on the vertex.
    const float before = 0.25f;
    const auto flat = renderAt(*still.wave, points, before);
    const auto foamy = renderAt(*moving.wave, points, before);
    // Both waves share pattern and time, so still's slopes serve as moving's: with motion 2 a
    // slope of 0.1 along x gives a velocity of -0.2.
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(slow[i].velocity.x, 0.0f);
        EXPECT_EQ(slow[i].velocity.y, 0.0f);
        // The water runs down the slope.
        EXPECT_NEAR(fast[i].velocity.x, -flat[i].dHdx * 2.0f, 1e-5f);
        EXPECT_NEAR(fast[i].velocity.y, -flat[i].dHdy * 2.0f, 1e-5f);
        flow += std::fabs(fast[i].velocity.x);
        EXPECT_EQ(flat[i].foam, before);
        EXPECT_GE(foamy[i].foam, before);
        EXPECT_LE(foamy[i].foam, before + 1.0f);
        foam += foamy[i].foam - before;
    }
    EXPECT_GT(flow, 0.0f);
    EXPECT_GT(foam, 0.0f);
}

TEST(WaterOceanWaveTest, RateOfChangeComesFromTheTwoBuffersAndNeverDividesByZero) {
    Held<KyWaterInfiniteOceanWave> w(oceanDesc());
    const std::vector<KyVector2> points = {{3.0f, 4.0f}, {-17.0f, 9.5f}, {40.0f, -33.0f}};
    // Equal heights, different stamps: 0 until the next tick.
    for (const auto& v : physicsAt(*w.wave, points)) EXPECT_EQ(v.velocity.z, 0.0f);

    const float dt = 0.05f;
    const std::vector<float> before = {renderHeight(*w.wave, 3.0f, 4.0f), renderHeight(*w.wave, -17.0f, 9.5f),
                                       renderHeight(*w.wave, 40.0f, -33.0f)};
    w->tick(dt);
    const auto moved = physicsAt(*w.wave, points);
    float rate = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        // The rate is the difference of the two buffers over the time between their stamps: 0.02
        // higher after 0.05 s gives 0.4.
        EXPECT_NEAR(moved[i].velocity.z, (moved[i].height - before[i]) / dt, 1e-3f);
        rate += std::fabs(moved[i].velocity.z);
    }
    EXPECT_GT(rate, 0.0f);

    // A step of 0 (pause, or a time factor of 0): no rate, and no NaN.
    w->tick(0.0f);
    // Both stamps are now equal, so the quotient would be 0 / 0; the wave must give 0 instead.
    for (const auto& v : physicsAt(*w.wave, points)) {
        EXPECT_FALSE(std::isnan(v.velocity.z));
        EXPECT_EQ(v.velocity.z, 0.0f);
    }

    // A new record: the rate is 0 again until the next tick.
    w->setDesc(oceanDesc());
    for (const auto& v : physicsAt(*w.wave, points)) EXPECT_EQ(v.velocity.z, 0.0f);
}

TEST(WaterOceanWaveTest, HeightMultiplierKeepsTheArraysAndComplexityRemakesThem) {
    Held<KyWaterInfiniteOceanWave> w(oceanDesc());
    w->tick(0.75f);
    // Counted after the first tick, so that later growth comes from modify alone.
    const int32_t made = w->getAllocationCount();
    const std::vector<float> before(w->getHeights(), w->getHeights() + 256);

    KyWaterBaseOceanWaveDesc d = oceanDesc();
    d.heightMultiplier = 0.3f;
    w->modify(d);
    EXPECT_EQ(w->getAllocationCount(), made);
    EXPECT_EQ(w->getTime(), 0.75);
    // The multiplier scales the heights linearly, and 0.3 is three times the base record's value;
    // time is kept, so each cell is its old height times three.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(w->getHeights()[i], before[size_t(i)] * 3.0f, 1e-5f);

    d.complexity = 6;
    w->modify(d);
    // A new grid size needs one new allocation, yet the clock carries on at 0.75.
    EXPECT_EQ(w->getAllocationCount(), made + 1);
    EXPECT_EQ(w->getGridSize(), 64);
    EXPECT_EQ(w->getTime(), 0.75);

    // No grid: the wave still ticks and adds nothing.
    d.complexity = 0;
    w->modify(d);
    EXPECT_EQ(w->getGridSize(), 0);
    EXPECT_TRUE(w->tick(0.1f));
    EXPECT_EQ(renderHeight(*w.wave, 1.0f, 2.0f), 0.0f);
}

TEST(WaterOceanWaveTest, ManagerMakesTheKindsAndATimeFactorOfZeroKeepsTheHullFinite) {
    KyWaterFlatCourse course;
    KyWaterInfiniteOceanWave* ocean = course.water->createInfiniteOceanWave(oceanDesc());
    KyWaterCircularOceanWaveDesc c;
    static_cast<KyWaterBaseOceanWaveDesc&>(c) = oceanDesc();
    c.radius = 10.0f;
    KyWaterCircularOceanWave* disc = course.water->createCircularOceanWave(c);
    KyWaterRectangularOceanWaveDesc r;
    static_cast<KyWaterBaseOceanWaveDesc&>(r) = oceanDesc();
    r.sizeX = r.sizeY = 10.0f;
    KyWaterRectangularOceanWave* box = course.water->createRectangularOceanWave(r);
    // The course comes with one wave of its own, the swell, which makes four with the three
    // created here.
    EXPECT_EQ(course.water->getWaveCount(), 4);
    EXPECT_TRUE(disc->getTypeRecord()->isA(&KyWaterBaseOceanWave::kTypeRecord));

    // A hull's corners; the ocean alone (the swell never reaches them).
    std::vector<KyWaterPhysicsVertex> hull(8);
    // The bits of i pick the corner: x is 60 or 62, y 150 or 154, z 0 or 1. i = 6 gives (60, 154,
    // 1).
    for (int i = 0; i < 8; ++i) hull[size_t(i)].position = {60.0f + float(i & 1) * 2.0f, 150.0f + float(i & 2) * 2.0f,
                                     float(i & 4) * 0.25f};
    course.water->tick(0.1f);
    // The first tick moves the ocean; the second, with its factor at 0, adds no time, so the rate
    // would divide by zero if that were not caught.
    ocean->timeFactor = 0.0f;
    course.water->tick(0.1f);
    KyWaterSurfaceDataParams p = KyWaterFlatCourse::batchParams(hull);
    course.water->getSurfaceData(p);
    for (const auto& v : hull) {
        EXPECT_TRUE(std::isfinite(v.height));
        EXPECT_EQ(v.velocity.z, 0.0f);
    }
    for (KyWaterWave* wave : {static_cast<KyWaterWave*>(ocean), static_cast<KyWaterWave*>(disc),
                              static_cast<KyWaterWave*>(box)}) {
        // removeWave takes the wave from the manager and removeRef then drops the creator's
        // reference, which keeps the pointer valid between the two calls.
        course.water->removeWave(wave);
        wave->removeRef();
    }
}

}  // namespace

TEST(WaterOceanWaveTest, APatchWithoutSizeIsAStillFlatField) {
    // NaN is its own case: every ordered comparison with it is false, so a check for size <= 0
    // alone would let it through.
    for (const float size : {0.0f, -5.0f, std::nanf("")}) {
        KyWaterBaseOceanWaveDesc desc = oceanDesc();
        desc.worldSize = size;
        Held<KyWaterInfiniteOceanWave> wave(desc);
        ASSERT_TRUE(wave->tick(0.5f));
        for (int i = 0; i < 256; ++i) ASSERT_EQ(wave->getHeights()[i], 0.0f) << "size " << size << " cell " << i;
        EXPECT_EQ(renderHeight(*wave.wave, 3.0f, 4.0f), 0.0f) << size;
    }
}
