// The boats' spray sheets on the CPU: when strips and segments start and
// how long they live at which speed, the strength's fall, the mesh joining
// a strip's segments, a full segment pool, the velocities thrown, the data
// configure clamps and the parameters read from boat data.
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyScratchPad.h"
#include "KySpraySheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Drives KySpraySheet on the CPU, tick by tick, with a boat whose transform, velocity and
// submersion the tests set. Each side of the boat feeds one strip, a sheet, whose newest segment
// is rewritten every tick until it is older than the emit time and a new one takes over; segments
// left behind fade and return to a shared pool. SprayRun holds the sheet and the boat's state, and
// SprayMesh copies out the mesh for the drawing tests.
const KyColor kWhite(255, 255, 255, 200);

// A boat at the origin heading +y at `speed`, half under water.
struct SprayRun {
    KySpraySheet sheet;
    KyMatrix boat = KyMatrix::kIdentity;
    KyVector3 velocity;
    float submerged = 0.5f;

    // A sheet emits nothing until it is configured, so the constructor does it before any tick.
    explicit SprayRun(const KySpraySheetParams& p = KySpraySheetParams()) { sheet.configure(p); }
    void tick(float dt) { sheet.tick(boat, velocity, submerged, kWhite, dt); }
    // A side that is not emitting has sheet -1, which must not be used as an index; -1 is passed
    // on as the answer.
    int32_t newest(int side) const {
        const int32_t s = sheet.getSide(side).sheet;
        return s >= 0 ? sheet.getSheet(s).newest : -1;
    }
    // Counts only the strip the side is feeding now, not older strips that are still fading.
    int32_t segments(int side) const {
        const int32_t s = sheet.getSide(side).sheet;
        return s >= 0 ? sheet.getSheet(s).segmentCount : 0;
    }
};

struct SprayMesh {
    std::vector<float> vertices;  // 7 words a vertex: x y z u v age, colour
    std::vector<uint16_t> indices;
    static SprayMesh of(const KySpraySheet& sheet) {
        // The mesh is built in the shared scratch pad, vertices first and indices at
        // indexOffset(), and copied out so that two meshes can be compared or kept.
        auto* pad = static_cast<uint8_t*>(getScratchPad(kScratchPadSlotMain));
        int32_t v = 0, i = 0;
        sheet.buildMesh(pad, v, i);
        SprayMesh m;
        m.vertices.resize(size_t(v) * 7);
        m.indices.resize(size_t(i));
        // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
        if (v > 0) std::memcpy(m.vertices.data(), pad, size_t(v) * KySpraySheet::kVertexBytes);
        if (i > 0) std::memcpy(m.indices.data(), pad + sheet.indexOffset(), size_t(i) * 2);
        return m;
    }
    KyColor color(size_t vertex) const {
        KyColor c;
        // The seventh word holds the colour's bytes, not a number, so they are copied rather than
        // converted from float.
        std::memcpy(&c, &vertices[vertex * 7 + 6], 4);
        return c;
    }
};
}  // namespace

TEST(KySpraySheetTest, APlaningBoatStartsANewFourVertexSegmentOnEachSideEveryFifteenthOfASecond) {
    SprayRun run;
    run.velocity = KyVector3(0.0f, 8.0f, 0.0f);
    std::vector<int> starts[2];
    int32_t last[2] = {-1, -1};
    const float dt = 0.01f;
    for (int tick = 0; tick < 40; ++tick) {
        run.tick(dt);
        for (int side = 0; side < 2; ++side) {
            // A change of the newest index marks a new segment; last starts at -1, so the first
            // one counts as well.
            if (run.newest(side) != last[side]) starts[side].push_back(tick);
            last[side] = run.newest(side);
        }
    }
    for (int side = 0; side < 2; ++side) {
        // Segments start at ticks 0, 7, 14, 21, 28 and 35.
        ASSERT_EQ(starts[side].size(), 6u) << "side " << side;
        for (size_t k = 1; k < starts[side].size(); ++k)
            EXPECT_EQ(starts[side][k] - starts[side][k - 1], 7) << "the first tick older than 1/15 s";
        EXPECT_EQ(run.segments(side), 6);
    }
    EXPECT_EQ(run.sheet.getActiveSheets().count, 2);
    // None has come back yet: at 8 m/s a segment lives 0.34 s after its last write at 0.07 s, just
    // past the end of the 0.40 s run.
    EXPECT_EQ(run.sheet.getFreeSegmentCount(), 64 - 12);
    EXPECT_LT(run.sheet.getShapeEntry(0).position.x, 0.0f) << "side 0 is the left, mirrored";
    EXPECT_GT(run.sheet.getShapeEntry(4).position.x, 0.0f);
}

TEST(KySpraySheetTest, ASegmentLivesLongerTheFasterTheBoat) {
    // The lifetime runs from 0.1 to 0.5 s over speeds of 5 to 10 m/s and stays at 0.5 above: 7.5
    // is halfway, so 0.3.
    const struct {
        float speed, lifetime;
    } cases[] = {{5.001f, 0.1f}, {7.5f, 0.3f}, {10.0f, 0.5f}, {25.0f, 0.5f}};
    for (const auto& c : cases) {
        SprayRun run;
        run.velocity = KyVector3(0.0f, c.speed, 0.0f);
        run.tick(0.01f);
        ASSERT_GE(run.newest(1), 0) << c.speed;
        const KySpraySheet::Segment& seg = run.sheet.getSegment(run.newest(1));
        // The fade rate is strength lost per second, so its inverse is the lifetime.
        EXPECT_NEAR(1.0f / seg.fadeRate, c.lifetime, 1e-3f) << c.speed;
        EXPECT_FLOAT_EQ(seg.strength, 1.0f);
    }
    // Written once and left to age: its strength is spent after its lifetime.
    SprayRun run;
    run.velocity = KyVector3(0.0f, 7.5f, 0.0f);
    run.tick(0.01f);
    const int32_t first = run.newest(1);
    for (int i = 0; i < 10; ++i) run.tick(0.01f);  // a newer one takes over at 0.07 s
    ASSERT_NE(run.newest(1), first);
    // This makes 30 ticks, 0.30 s in all, of which the segment has aged unwritten for 0.23 s;
    // about 0.233 of its strength is left.
    for (int i = 0; i < 19; ++i) run.tick(0.01f);
    EXPECT_NEAR(run.sheet.getSegment(first).strength, 1.0f - (0.30f - 0.07f) / 0.3f, 1e-3f)
        << "last written at 0.07 s, the tick before the next one took over";
}

TEST(KySpraySheetTest, SlowingDownFadesTheStrengthInAQuarterSecondAndTheStripsVanish) {
    SprayRun run;
    run.velocity = KyVector3(0.0f, 8.0f, 0.0f);
    for (int i = 0; i < 20; ++i) run.tick(0.01f);
    run.velocity = KyVector3(0.0f, 4.0f, 0.0f);
    for (int i = 0; i < 12; ++i) run.tick(0.01f);
    // Below the speed range the strength falls by 4 a second: twelve ticks take 0.48 and leave
    // 0.52.
    EXPECT_NEAR(run.sheet.getStrength(), 1.0f - 0.12f * 4.0f, 1e-4f);
    EXPECT_GE(run.sheet.getSide(0).sheet, 0) << "still emitting, fainter";
    // Fourteen more would take it to 1 - 26 x 0.04 = -0.04, so this also shows the stop at 0.
    for (int i = 0; i < 14; ++i) run.tick(0.01f);
    EXPECT_FLOAT_EQ(run.sheet.getStrength(), 0.0f);
    EXPECT_EQ(run.sheet.getSide(0).sheet, -1);
    EXPECT_EQ(run.sheet.getSide(1).sheet, -1);
    EXPECT_EQ(run.sheet.getActiveSheets().count, 2) << "they live on until their segments fade";
    // Two seconds is far beyond the longest lifetime of 0.5 s, so every segment and strip must be
    // back in its pool.
    for (int i = 0; i < 200; ++i) run.tick(0.01f);
    EXPECT_EQ(run.sheet.getActiveSheets().count, 0);
    EXPECT_EQ(run.sheet.getFreeSegmentCount(), 64);
    EXPECT_EQ(run.sheet.getFreeSheetCount(), 16);
    EXPECT_TRUE(run.sheet.getBounds().isEmpty());
    // Out of the water the same happens, however fast.
    run.velocity = KyVector3(0.0f, 20.0f, 0.0f);
    run.submerged = 0.0f;
    run.tick(0.01f);
    EXPECT_EQ(run.sheet.getActiveSheets().count, 0);
    run.submerged = 0.1f;
    run.tick(0.01f);
    EXPECT_EQ(run.sheet.getActiveSheets().count, 2) << "back in: new strips";
}

TEST(KySpraySheetTest, AStripDrawsOnlyOnceItHasTwoSegmentsAndThenNMinusOneQuadsPerPair) {
    SprayRun run;
    run.velocity = KyVector3(0.0f, 8.0f, 0.0f);
    run.tick(0.01f);
    EXPECT_TRUE(SprayMesh::of(run.sheet).indices.empty()) << "one segment a side";
    // Eight ticks in all, and the eighth opens the second segment.
    for (int i = 0; i < 7; ++i) run.tick(0.01f);
    ASSERT_EQ(run.segments(0), 2);
    const SprayMesh m = SprayMesh::of(run.sheet);
    ASSERT_EQ(m.vertices.size(), 2u * 2 * 4 * 7) << "two sides of two 4-vertex segments";
    ASSERT_EQ(m.indices.size(), 2u * 3 * 6) << "three quads a strip";
    const std::vector<uint16_t> firstStrip(m.indices.begin(), m.indices.begin() + 18);
    // Vertices 0 to 3 are the newest segment and 4 to 7 the one before. Quad k is the triangles k,
    // k+1, k+4 and k+4, k+1, k+5.
    EXPECT_EQ(firstStrip, (std::vector<uint16_t>{0, 1, 4, 4, 1, 5, 1, 2, 5, 5, 2, 6, 2, 3, 6, 6, 3, 7}));
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(m.vertices[size_t(k) * 7 + 3], float(k) / 3.0f) << "u across";
    EXPECT_FLOAT_EQ(m.vertices[4 * 7 + 4], 0.0f) << "the oldest starts the strip's v";
    EXPECT_GT(m.vertices[0 * 7 + 4], 0.0f) << "v grows along the strip";
    // Vertex 0 belongs to the segment written in this very tick, so its alpha is the full 200 of
    // the boat's colour.
    EXPECT_EQ(m.color(0).a, 200) << "full strength";
    EXPECT_EQ(m.color(0).r, 255);
}

TEST(KySpraySheetTest, LifetimesThatAreNoPositiveNumberFadeAtOnceAndDrawNoBrighterThanTheirColour) {
    const float inf = INFINITY;
    const struct {
        const char* name;
        KyVector2 lifetime;
    } cases[] = {
        {"zero", {0.0f, 0.0f}},
        {"negative", {-1.0f, -2.0f}},
        {"at both infinities", {inf, -inf}},  // no number between them
        {"at infinity", {inf, inf}},
    };
    for (const auto& c : cases) {
        KySpraySheetParams p;
        p.lifetimeRange = c.lifetime;
        SprayRun run(p);
        run.velocity = KyVector3(0.0f, 8.0f, 0.0f);
        for (int i = 0; i < 20; ++i) {
            run.tick(0.01f);
            const SprayMesh m = SprayMesh::of(run.sheet);
            // A strength above 1 would show up as an alpha above the 200 passed in, so every
            // vertex is checked after every tick.
            for (size_t v = 0; v * 7 < m.vertices.size(); ++v) ASSERT_LE(m.color(v).a, 200) << c.name;
        }
        for (int s = 0; s < 2; ++s) {
            ASSERT_GE(run.newest(s), 0) << c.name;
            const KySpraySheet::Segment& seg = run.sheet.getSegment(run.newest(s));
            EXPECT_FALSE(std::isnan(seg.strength)) << c.name;
            EXPECT_FALSE(std::isnan(seg.fadeRate)) << c.name;
            EXPECT_GE(seg.fadeRate, 0.0f) << c.name;
        }
        // Slowed down, the strips go and give every segment back.
        run.velocity = KyVector3();
        // Four seconds at rest: a segment whose strength never ran out would keep its place and
        // leave the pool short of 64.
        for (int i = 0; i < 400; ++i) run.tick(0.01f);
        EXPECT_EQ(run.sheet.getActiveSheets().count, 0) << c.name;
        EXPECT_EQ(run.sheet.getFreeSegmentCount(), 64) << c.name;
    }
}

TEST(KySpraySheetTest, AFullPoolRefusesNewSegmentsAndRewritesEachSidesNewestInPlace) {
    KySpraySheetParams p;
    // Lifetimes of 100 s keep any segment from returning during the test, so the pool can only
    // drain.
    p.lifetimeRange = KyVector2(100.0f, 100.0f);
    SprayRun run(p);
    run.velocity = KyVector3(0.0f, 8.0f, 0.0f);
    // Each side needs 32 segments at 7 ticks apiece, 224 ticks, so 300 surely empty the pool.
    for (int i = 0; i < 300; ++i) run.tick(0.01f);
    ASSERT_EQ(run.sheet.getFreeSegmentCount(), 0);
    EXPECT_EQ(run.segments(0) + run.segments(1), 64);
    const int32_t held[2] = {run.newest(0), run.newest(1)};
    KyMatrix moved = KyMatrix::kIdentity;
    moved.setTranslation(KyVector3(3.0f, 40.0f, 0.0f));
    run.boat = moved;
    for (int i = 0; i < 20; ++i) run.tick(0.01f);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(run.newest(side), held[side]);
        const KySpraySheet::Segment& seg = run.sheet.getSegment(held[side]);
        EXPECT_GT(seg.age, p.emitRate) << "kept past its time";
        const KyVector3 at = run.sheet.getVertex(seg.firstVertex).position;
        // The shape table holds four entries a side, so side * 4 is the side's first vertex,
        // carried into the world by the boat's new transform.
        const KyVector3 want = moved.transformPoint(run.sheet.getShapeEntry(side * 4).position);
        EXPECT_NEAR(at.x, want.x, 1e-4f);
        EXPECT_NEAR(at.y, want.y, 1e-4f) << "it follows the boat";
    }
}

TEST(KySpraySheetTest, SprayTakesTheBoatsSidewaysVelocityAndAFifthOfItsForwardButNoneOfItsVertical) {
    SprayRun run;
    run.submerged = 0.5f;
    // The boat's share is (2, 10 / 5, 0) = (2, 2, 0). The last right vertex is thrown at (10, 10,
    // 10), which gives (12, 12, 10); the left one at (-10, 10, 10), which gives (-8, 12, 10).
    run.velocity = KyVector3(2.0f, 10.0f, 4.0f);  // at the top of the speed range: factor 1
    run.tick(0.01f);
    const struct {
        int side, vertex;
        KyVector3 velocity;
    } cases[] = {
        {1, 0, {2.0f, 2.0f, 10.0f}},     // first vertex: straight up, plus the boat's share
        {1, 3, {12.0f, 12.0f, 10.0f}},   // last: outward, forward and up
        {0, 0, {2.0f, 2.0f, 10.0f}},
        {0, 3, {-8.0f, 12.0f, 10.0f}},   // outward is -x on the left
    };
    for (const auto& c : cases) {
        const KySpraySheet::Segment& seg = run.sheet.getSegment(run.newest(c.side));
        const KyVector3 v = run.sheet.getVertex(seg.firstVertex + c.vertex).velocity;
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f) << c.side << "/" << c.vertex;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f) << c.side << "/" << c.vertex;
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4f) << c.side << "/" << c.vertex;
    }
    // At the bottom of the speed range the throw is halved.
    SprayRun slow;
    slow.velocity = KyVector3(0.0f, 5.01f, 0.0f);
    slow.tick(0.01f);
    const KySpraySheet::Segment& seg = slow.sheet.getSegment(slow.newest(1));
    // The upward throw of 10 is scaled by just over 0.5 at 5.01 m/s; the tolerance takes up that
    // small excess.
    EXPECT_NEAR(slow.sheet.getVertex(seg.firstVertex).velocity.z, 5.0f, 0.02f);
}

TEST(KySpraySheetTest, ConfigureClampsCountsTheScratchPadAndSixteenBitIndicesCannotHold) {
    // Indices join neighbouring segments, so n segments need n - 1 sets. With 4 vertices, 1771
    // segments take 1771 x 112 + 1770 x 36 = 262072 bytes, and one more would take 262220.
    const struct {
        int verts, segments, sheets;
        int wantVerts, wantSegments, wantSheets;
    } cases[] = {
        {4, 64, 16, 4, 64, 16},        // the defaults fit
        {1, 64, 16, 2, 64, 16},        // one vertex a segment would divide by zero
        {0, 64, 16, 2, 64, 16},
        {-3, 64, 16, 2, 64, 16},
        {1000, 64, 16, 256, 25, 16},   // 25 segments of 256 vertices fill the pad
        {4, 100000, 16, 4, 1771, 16},  // 28 x 4 bytes a segment and 18 indices between
        {2, 40000, 16, 2, 3855, 16},    // 56 bytes a segment and 12 indices between
        {4, -5, -1, 4, 0, 0},
        {4, 64, 1 << 20, 4, 64, KySpraySheet::kMaxSheetCount},
    };
    for (const auto& c : cases) {
        KySpraySheetParams p;
        p.numVertsPerSheet = c.verts;
        p.maxSegmentCount = c.segments;
        p.maxSheetCount = c.sheets;
        p.lifetimeRange = KyVector2(100.0f, 100.0f);
        // Together with the long lifetime this takes a segment for each side on every tick, so the
        // loop below is long enough to empty the pool.
        p.emitRate = 0.0f;  // a new segment every tick
        SprayRun run(p);
        // These are the sheet's own parameters after clamping, not the ones passed in.
        const KySpraySheetParams& q = run.sheet.getParams();
        EXPECT_EQ(q.numVertsPerSheet, c.wantVerts) << c.verts << " " << c.segments;
        EXPECT_EQ(q.maxSegmentCount, c.wantSegments) << c.verts << " " << c.segments;
        EXPECT_EQ(q.maxSheetCount, c.wantSheets) << c.sheets;
        if (c.wantSegments > 5000) continue;  // filling the largest pools adds nothing
        run.velocity = KyVector3(0.0f, 8.0f, 0.0f);
        for (int i = 0; i <= c.wantSegments; ++i) run.tick(0.01f);
        EXPECT_EQ(run.sheet.getFreeSegmentCount(), 0);
        const SprayMesh m = SprayMesh::of(run.sheet);
        const size_t vertices = m.vertices.size() / 7;
        // With the pool full the mesh is at its largest, so this checks the clamp against real
        // data and not just its arithmetic.
        EXPECT_LE(run.sheet.indexOffset() + m.indices.size() * 2, kScratchPadSize);
        for (uint16_t i : m.indices) ASSERT_LT(i, vertices);
    }
    // A damping past 1 would raise a negative number to the frame's power.
    for (const float damping : {1.5f, -0.2f}) {
        KySpraySheetParams p;
        p.damping = damping;
        SprayRun run(p);
        // Damping is held to 0 to 1: 1.5 becomes 1 and -0.2 becomes 0.
        EXPECT_FLOAT_EQ(run.sheet.getParams().damping, damping > 1.0f ? 1.0f : 0.0f);
        run.velocity = KyVector3(0.0f, 8.0f, 0.0f);
        for (int i = 0; i < 10; ++i) run.tick(0.01f);
        const KyVector3 at = run.sheet.getVertex(run.sheet.getSegment(run.newest(0)).firstVertex).position;
        // A NaN or infinity from the damping power would spread into the positions, so they are
        // read back after ten ticks.
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z)) << damping;
        EXPECT_FALSE(run.sheet.getBounds().isEmpty());
    }
}

TEST(KySpraySheetTest, ResetLeavesNothingToEmitOrDrawUntilTheNextConfigure) {
    SprayRun run;
    run.velocity = KyVector3(0.0f, 8.0f, 0.0f);
    for (int i = 0; i < 10; ++i) run.tick(0.01f);
    run.sheet.reset();
    // Still at planing speed, where a configured sheet would open strips on the first tick.
    for (int i = 0; i < 10; ++i) run.tick(0.01f);
    EXPECT_EQ(run.sheet.getActiveSheets().count, 0);
    EXPECT_EQ(run.sheet.getSide(0).sheet, -1);
    EXPECT_TRUE(SprayMesh::of(run.sheet).indices.empty());
    EXPECT_EQ(run.sheet.getMaterial(), nullptr);
    run.sheet.configure(KySpraySheetParams());
    run.tick(0.01f);
    EXPECT_EQ(run.sheet.getActiveSheets().count, 2);
}

TEST(KySpraySheetTest, ParamsReadOnlyTheKeysPresentAsArraysOrObjects) {
    KyJsonContainer doc;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(doc, R"({"NumVertsPerSheet": 6, "ShapeWidth": 2.4,
        "ShapeCenter": {"X": 0, "Y": -2, "Z": 0.1}, "SpeedRange": [8, 16], "TextureName": "Water/Other"})"));
    // Starts from the defaults, and load() overwrites only what the document names, so the last
    // two checks find the default values. The centre is given as an object with X, Y and Z, the
    // speed range as an array.
    KySpraySheetParams p;
    p.load(doc);
    EXPECT_EQ(p.numVertsPerSheet, 6);
    EXPECT_FLOAT_EQ(p.shapeWidth, 2.4f);
    EXPECT_EQ(p.shapeCenter, KyVector3(0.0f, -2.0f, 0.1f));
    EXPECT_FLOAT_EQ(p.speedRange.y, 16.0f);
    EXPECT_EQ(p.textureName, "Water/Other");
    EXPECT_FLOAT_EQ(p.shapeLength, 2.0f) << "absent: kept";
    EXPECT_EQ(p.maxSegmentCount, 64);
}
