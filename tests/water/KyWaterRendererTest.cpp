// The water renderer: root patches and the 16 patch templates, refinement by
// distance and recursion depth, the non-threaded kick, the per-viewport draw
// records (and their split before 16-bit indices wrap), and the queued draws
// on the recording device.
#include "KyWaterFlatCourse.h"
#include "KyWaterRenderFixture.h"
#include "KyWaterShader.h"
#include "KyWaterSurface.h"

#include <algorithm>
#include <bitset>

namespace {

KyWaterShaderDesc simpleLook() {
    KyWaterShaderDesc d;
    d.normalMapEnabled = false;
    d.proceduralReflection = false;
    return d;
}

TEST(KyWaterRendererPatches, RootsOfAnUnevenSurfaceLineUpAlongTheLongerSide) {
    using R = KyWaterRenderer;
    struct Case {
        int powX, powY;
        size_t count;
        float halfSize;
        uint16_t first, last;
        float lastX, lastY;
    } cases[] = {
        {5, 3, 4, 4.0f, R::kMinusX | R::kMinusY | R::kPlusY, R::kPlusX | R::kMinusY | R::kPlusY, 28, 4},
        {3, 5, 4, 4.0f, R::kMinusX | R::kPlusX | R::kMinusY, R::kMinusX | R::kPlusX | R::kPlusY, 4, 28},
        {4, 4, 1, 8.0f, 15, 15, 8, 8},
        {13, 0, 8192, 0.5f, R::kMinusX | R::kMinusY | R::kPlusY, R::kPlusX | R::kMinusY | R::kPlusY, 8191.5f, 0.5f},
    };
    for (const Case& c : cases) {
        std::vector<KyWaterPatch> roots;
        R::buildRootPatches(c.powX, c.powY, roots);
        ASSERT_EQ(roots.size(), c.count) << c.powX << "x" << c.powY;
        EXPECT_EQ(roots.front().halfSize, c.halfSize);
        EXPECT_EQ(roots.front().center.x, c.halfSize);
        EXPECT_EQ(roots.front().center.y, c.halfSize);
        EXPECT_EQ(roots.front().edgeMask, c.first);
        EXPECT_EQ(roots.back().edgeMask, c.last);
        EXPECT_EQ(roots.back().center.x, c.lastX);
        EXPECT_EQ(roots.back().center.y, c.lastY);
    }
}

TEST(KyWaterRendererPatches, TemplatesDropTheMidVerticesOfCoarseSides) {
    // The extra vertex pair of each side: -x, +x, -y, +y by mask bit.
    const KyVector2 mids[4][2] = {{{-1, 0.5f}, {-1, -0.5f}}, {{1, -0.5f}, {1, 0.5f}},
                                  {{-0.5f, -1}, {0.5f, -1}}, {{0.5f, 1}, {-0.5f, 1}}};
    for (int mask = 0; mask < 16; ++mask) {
        const KyWaterPatchTemplate t = KyWaterRenderer::buildPatchTemplate(mask);
        const int bits = int(std::bitset<4>(uint32_t(mask)).count());
        ASSERT_EQ(t.offsets.size(), size_t(25 - 2 * bits)) << mask;
        ASSERT_EQ(t.indices.size(), size_t(96 - 6 * bits)) << mask;
        for (uint16_t i : t.indices) ASSERT_LT(i, t.offsets.size()) << mask;
        for (int side = 0; side < 4; ++side)
            for (const KyVector2& m : mids[side]) {
                const bool present = std::any_of(t.offsets.begin(), t.offsets.end(), [&](const KyVector2& o) {
                    return o.x == m.x && o.y == m.y;
                });
                EXPECT_EQ(present, !(mask & (1 << side))) << "mask " << mask << " side " << side;
            }
        // Every triangle turns the same way (counter-clockwise seen from +z).
        for (size_t i = 0; i < t.indices.size(); i += 3) {
            const KyVector2 &a = t.offsets[t.indices[i]], &b = t.offsets[t.indices[i + 1]],
                            &c = t.offsets[t.indices[i + 2]];
            const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            EXPECT_NE(cross, 0.0f) << "mask " << mask << " triangle " << i / 3;
        }
    }
    // The Part's example: one coarser neighbour across -x.
    const KyWaterPatchTemplate t = KyWaterRenderer::buildPatchTemplate(KyWaterRenderer::kMinusX);
    EXPECT_EQ(t.offsets.size(), 23u);
    EXPECT_EQ(t.indices.size(), 90u);
}

TEST(KyWaterRendererPatches, SlopesPackRoundedAndSaturated) {
    const struct {
        float slope;
        int16_t packed;
    } cases[] = {{0.0f, 0}, {1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16384}, {-0.5f, -16384}, {3.0f, 32767},
                 {-7.0f, -32767}, {1e-5f, 0}};
    for (const auto& c : cases) EXPECT_EQ(KyWaterRenderer::packSlope(c.slope), c.packed) << c.slope;
}

class KyWaterRendererTest : public KyWaterRenderFixture {
protected:
    KyWaterSurface* addSurface(const KyWaterSurfaceDesc& desc) {
        KyWaterSurface* s = water->createSurface(desc, nullptr);
        surfaces.push_back(s);
        return s;
    }
    void TearDown() override {
        if (renderer()) renderer()->sync();
        for (KyWaterShader* sh : shaders) sh->removeRef();
        for (KyWaterSurface* s : surfaces) s->removeRef();
        KyWaterRenderFixture::TearDown();
    }
    KyWaterShader* shader(const KyWaterShaderDesc& d) {
        shaders.push_back(water->createShader(d));
        return shaders.back();
    }
    std::vector<KyWaterSurface*> surfaces;
    std::vector<KyWaterShader*> shaders;
};

TEST_F(KyWaterRendererTest, KickWithoutThreadReturnsBuiltAndFlipHandsTheSetOver) {
    KyWaterSurface* s = addSurface(KyWaterFlatCourse::surfaceDesc());
    renderer()->kick();
    EXPECT_FALSE(renderer()->isBuildPending()) << "the build ended inside kick";
    const KyWaterRenderer::BufferSet& built = renderer()->getBuildSet();
    ASSERT_EQ(built.draws[0].size(), 1u);
    const KyWaterSurfaceDraw& r = built.draws[0][0];
    EXPECT_EQ(r.surface, s);
    EXPECT_GT(r.patchCount, 1);
    EXPECT_EQ(r.vertexCount, int32_t(built.vertices.size()));
    EXPECT_EQ(r.indexCount, int32_t(built.indices.size()));
    EXPECT_EQ(r.sizeX, 1024.0f);
    for (int v = 1; v < KyWaterRenderer::kMaxViewports; ++v) EXPECT_TRUE(built.draws[v].empty());
    // Flat water: every vertex at the surface's height with no slope.
    for (const KyWaterPatchVertex& v : built.vertices) {
        ASSERT_EQ(v.height, 0.0f);
        ASSERT_EQ(v.slopeX, 0);
        ASSERT_GE(v.x, 0.0f);
        ASSERT_LE(v.x, 1024.0f);
    }
    const std::vector<KyWaterPatch>& patches = renderer()->getLastPatches();
    for (size_t i = 1; i < patches.size(); ++i) ASSERT_GE(patches[i - 1].distance, patches[i].distance);
    EXPECT_LT(patches.back().halfSize, patches.front().halfSize) << "finer near the camera";

    const int32_t vertices = r.vertexCount;
    renderer()->flip();
    EXPECT_EQ(renderer()->getDrawSet().draws[0].size(), 1u);
    EXPECT_EQ(renderer()->getDrawSet().draws[0][0].vertexCount, vertices);
    EXPECT_TRUE(renderer()->getBuildSet().vertices.empty());
    EXPECT_EQ(renderer()->getLastFrameCounts().surfaces, 1);
    EXPECT_EQ(renderer()->getLastFrameCounts().vertices, vertices);

    // An extra frame handed off in the same tick (a screenshot) flips again
    // with nothing built: the water drawn stays, not an empty set.
    renderer()->flip();
    ASSERT_EQ(renderer()->getDrawSet().draws[0].size(), 1u);
    EXPECT_EQ(renderer()->getDrawSet().draws[0][0].vertexCount, vertices);
    EXPECT_EQ(renderer()->getDrawSet().vertices.size(), size_t(vertices));
}

TEST_F(KyWaterRendererTest, TicksWithoutAHandOffReplaceTheBuildNotYetDrawn) {
    // Frames not drawn (a fixed step that draws every n-th tick) kick the
    // renderer several times between two flips: the surface is still drawn
    // once per viewport, from the newest build.
    KyWaterSurface* s = addSurface(KyWaterFlatCourse::surfaceDesc());
    KyWaterShader* look = shader(simpleLook());
    renderer()->kick();
    const size_t once = renderer()->getBuildSet().vertices.size();
    const int32_t patches = renderer()->getFrameCounts().patches;
    for (int tick = 0; tick < 3; ++tick) renderer()->kick();
    const KyWaterRenderer::BufferSet& built = renderer()->getBuildSet();
    ASSERT_EQ(built.draws[0].size(), 1u);
    EXPECT_EQ(built.vertices.size(), once);
    EXPECT_EQ(built.draws[0][0].firstVertex, 0);
    EXPECT_EQ(renderer()->getFrameCounts().surfaces, 1);
    EXPECT_EQ(renderer()->getFrameCounts().patches, patches);

    renderer()->flip();
    const KyCamera camera = viewports->getViewport(0).camera;
    drawView(0, camera, [&] { renderer()->drawSurface(s, look, camera); });
    EXPECT_EQ(waterDraws(), 1u);
}

TEST_F(KyWaterRendererTest, KicksOfUndrawnPassesBuildNothingAndAnUnplannedDrawBuildsAtItsFlip) {
    addSurface(KyWaterFlatCourse::surfaceDesc());
    renderer()->kick();
    const size_t drawn = renderer()->getBuildSet().vertices.size();
    ASSERT_GT(drawn, 0u);
    renderer()->flip();

    // Passes known to go undrawn: their kicks build nothing, and the set
    // being drawn stays as it was.
    renderer()->setBuildsDrawn(false);
    for (int tick = 0; tick < 3; ++tick) {
        renderer()->kick();
        EXPECT_FALSE(renderer()->isBuildPending());
        EXPECT_TRUE(renderer()->getBuildSet().vertices.empty());
        EXPECT_EQ(renderer()->getFrameCounts().surfaces, 0);
    }
    EXPECT_EQ(renderer()->getDrawSet().vertices.size(), drawn);

    // One of them drawn after all (a screenshot asked for mid-pass): the
    // flip builds the water there and hands that over, not the old set.
    renderer()->flip();
    EXPECT_EQ(renderer()->getDrawSet().vertices.size(), drawn);
    EXPECT_EQ(renderer()->getLastFrameCounts().surfaces, 1);
    EXPECT_TRUE(renderer()->getBuildSet().vertices.empty());
    // A second flip in the same pass owes nothing more.
    renderer()->flip();
    EXPECT_EQ(renderer()->getDrawSet().vertices.size(), drawn);

    // Drawn passes build in their kick again.
    renderer()->setBuildsDrawn(true);
    renderer()->kick();
    EXPECT_EQ(renderer()->getBuildSet().vertices.size(), drawn);
}

TEST_F(KyWaterRendererTest, MinimumRecursionDepthSubdividesWhateverTheDistance) {
    KyWaterSurfaceDesc d = KyWaterFlatCourse::surfaceDesc();
    d.sizeXLog2 = d.sizeYLog2 = 6;
    d.minRecursionDepth = 3;
    const KyWaterSurface* s = addSurface(d);
    // Far above: distance alone would leave the single root.
    renderer()->buildSurface(*s, kyWaterCameraAt({0, -1, 4000}, {0, 0, 0}), 0);
    const std::vector<KyWaterPatch>& patches = renderer()->getLastPatches();
    ASSERT_EQ(patches.size(), 64u);
    for (const KyWaterPatch& p : patches) {
        EXPECT_EQ(p.depth, 3);
        EXPECT_EQ(p.halfSize, 4.0f);
    }
}

TEST_F(KyWaterRendererTest, SurfaceOutsideTheFrustumCountsAsBuiltWithoutARecord) {
    const KyWaterSurface* s = addSurface(KyWaterFlatCourse::surfaceDesc());
    // Looking straight up from high above the water.
    renderer()->buildSurface(*s, kyWaterCameraAt({0, 0, 500}, {0, 0.01f, 1000}), 0);
    EXPECT_TRUE(renderer()->getLastPatches().empty());
    EXPECT_TRUE(renderer()->getBuildSet().draws[0].empty());
    EXPECT_EQ(renderer()->getFrameCounts().surfaces, 1);
}

TEST_F(KyWaterRendererTest, RecordsSplitBeforeTheirSixteenBitIndicesWrap) {
    KyWaterSurfaceDesc d = KyWaterFlatCourse::surfaceDesc();
    d.minRecursionDepth = 6;  // 4096 patches of at least 17 vertices
    const KyWaterSurface* s = addSurface(d);
    renderer()->buildSurface(*s, kyWaterCameraAt({0, -1, 2500}, {0, 0, 0}), 0);
    const KyWaterRenderer::BufferSet& set = renderer()->getBuildSet();
    ASSERT_GT(set.vertices.size(), 65536u);
    ASSERT_GE(set.draws[0].size(), 2u);
    int32_t vertices = 0, indices = 0, patches = 0;
    for (const KyWaterSurfaceDraw& r : set.draws[0]) {
        EXPECT_EQ(r.surface, s);
        EXPECT_EQ(r.firstVertex, vertices);
        EXPECT_EQ(r.firstIndex, indices);
        EXPECT_LE(r.vertexCount, KyWaterRenderer::kMaxRecordVertices);
        EXPECT_EQ(r.indexCount % 3, 0);
        for (int32_t i = 0; i < r.indexCount; ++i) ASSERT_LT(set.indices[size_t(r.firstIndex + i)], r.vertexCount);
        vertices += r.vertexCount;
        indices += r.indexCount;
        patches += r.patchCount;
    }
    EXPECT_EQ(vertices, int32_t(set.vertices.size()));
    EXPECT_EQ(patches, 4096);
}

TEST_F(KyWaterRendererTest, DrawCommandDrawsOnlyWhatWasBuiltForItsViewport) {
    KyWaterSurface* s = addSurface(KyWaterFlatCourse::surfaceDesc());
    KyWaterShader* look = shader(simpleLook());
    ASSERT_NE(look->getMaterial(), nullptr) << "the simple family's program loads";
    const KyCamera camera = viewports->getViewport(0).camera;
    renderer()->kick();  // viewport 0 only
    renderer()->flip();
    const KyWaterSurfaceDraw record = renderer()->getDrawSet().draws[0][0];

    drawView(0, camera, [&] { renderer()->drawSurface(s, look, camera); });
    ASSERT_EQ(waterDraws(), 1u);
    const KyNullGfx::Draw& draw = gfx->getDraws().back();
    EXPECT_EQ(draw.primitiveCount, uint32_t(record.indexCount / 3));
    EXPECT_EQ(draw.vertexCount, uint32_t(record.vertexCount));
    // A draw without foam goes through the program's foam-free twin.
    ASSERT_NE(look->getFoamFreeShader(), nullptr);
    const KyWaterShader* by = record.foamFree ? look->getFoamFreeShader() : look;
    EXPECT_EQ(draw.pipelineState, by->getMaterial()->getPipelineState());

    drawView(1, camera, [&] { renderer()->drawSurface(s, look, camera); });
    EXPECT_EQ(waterDraws(), 0u) << "nothing was built for viewport 1";

    // A camera that cannot see the surface queues nothing at all.
    const KyCamera away = kyWaterCameraAt({0, 0, 500}, {0, 0.01f, 1000});
    const int before = sort->getSubmitEntryCount();
    renderer()->drawSurface(s, look, away);
    EXPECT_EQ(sort->getSubmitEntryCount(), before);
}

}  // namespace
