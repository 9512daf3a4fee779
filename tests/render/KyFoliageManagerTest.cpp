// The foliage and flotsam batching managers on the recording device: buckets
// shared by (texture, fog), one draw per non-empty bucket, the scratch-pad
// limits, the expanded quads and the shadow batches.
#include "KyFoliageTestContent.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSortKey.h"

#include <cmath>

namespace {

// Drives the foliage and flotsam batching from bucket creation to the recorded draws. The fixed
// records built by the helpers go into buckets, a submission turns them into sorted queue entries,
// and submitFrame followed by flush runs the queue, so that draws can be read back as vertices.
// Nothing is recorded before that flush. Buckets are reference counted, and a test that creates
// them releases them again before the content is torn down. The last two tests build the fixture
// by hand, because SetUp offers neither a render thread nor a missing shader.
KyFoliageInstance foliageQuad(const KyVector3& p) {
    KyFoliageInstance r;
    r.position = p;
    r.halfWidth = KyVector3(1, 0, 0);
    r.halfHeight = KyVector3(0, 0, 2);
    r.color = KyColor(10, 20, 30, 255);
    r.u0 = 0.1f;
    r.v0 = 0.2f;
    r.u1 = 0.9f;
    r.v1 = 0.8f;
    return r;
}

// Unlike a foliage record, a shadow record carries plain half sizes and no axes: the quad's
// orientation comes from the light. Here the edges come out 2 and 4 long, which the cascade test
// measures.
KyFoliageShadowInstance shadowQuad(const KyVector3& p) {
    KyFoliageShadowInstance r;
    r.position = p;
    r.halfWidth = 1.0f;
    r.halfHeight = 2.0f;
    return r;
}

// Unit scale and white, for tests where only the number of draws and quads matters.
KyFlotsamInstance debrisAt(const KyVector3& p) {
    KyFlotsamInstance r;
    r.position = p;
    r.scale = KyVector3(1, 1, 1);
    r.color = KyColor(255, 255, 255, 255);
    return r;
}

using KyFoliageManagerTest = KyFoliageTestContent;

TEST_F(KyFoliageManagerTest, BucketsAreSharedByTextureAndFogAndDrawOnce) {
    KyTextureAsset* reeds = texture("Foliage/Reeds");
    KyTextureAsset* leaves = texture("Foliage/Leaves");
    ASSERT_TRUE(reeds && leaves);
    KyFoliageManager::KyBucket* a = foliage->createBucket(reeds, false);
    KyFoliageManager::KyBucket* b = foliage->createBucket(reeds, false);
    KyFoliageManager::KyBucket* fogged = foliage->createBucket(reeds, true);
    KyFoliageManager::KyBucket* other = foliage->createBucket(leaves, false);
    EXPECT_EQ(a, b) << "same texture, same fog flag: one bucket";
    EXPECT_NE(a, fogged);
    // The group index is the fog flag: 0 without fog, 1 with it. Group 0 therefore holds two
    // buckets here, the shared reeds one and the leaves one.
    EXPECT_EQ(a->getGroup(), 0);
    EXPECT_EQ(fogged->getGroup(), 1);
    ASSERT_EQ(foliage->getBuckets(0).size(), 2u);
    EXPECT_EQ(foliage->getBuckets(1).size(), 1u);

    // The first two instances go in through different handles and land in the same bucket. The
    // leaves bucket stays empty on purpose: it must not add a third draw.
    foliage->addInstance(a, foliageQuad(KyVector3(0, 10, 0)));
    foliage->addInstance(b, foliageQuad(KyVector3(5, 10, 0)));
    foliage->addInstance(fogged, foliageQuad(KyVector3(0, 20, 0)));
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 2u) << "the two reeds share a draw, the fogged one has its own";
    // Each quad is two triangles, so three quads make 6. The sum is checked because the order of
    // the two draws is not part of this test.
    EXPECT_EQ(draws[0].primitiveCount + draws[1].primitiveCount, 6u);
    EXPECT_EQ(a->getInstances().size(), 0) << "submission empties the bucket";
    EXPECT_GE(a->getInstances().capacity(), 64) << "its storage stays for the next pass";
    // drawFrame clears the recording before it submits, so an empty result means that this frame
    // drew nothing. It also means that the reference held in draws must not be read for the first
    // frame after this call.
    EXPECT_TRUE(drawFrame().empty()) << "a bucket without instances queues nothing";

    // Releasing the last reference removes the bucket; a new one goes last.
    foliage->releaseBucket(a);
    EXPECT_EQ(foliage->getBuckets(0).size(), 2u) << "one reference is left";
    foliage->releaseBucket(b);
    ASSERT_EQ(foliage->getBuckets(0).size(), 1u);
    // The old reeds bucket went with its last reference, so this call makes a new one behind the
    // leaves bucket instead of finding the earlier place. The handles a and b are not used from
    // here on.
    KyFoliageManager::KyBucket* again = foliage->createBucket(reeds, false);
    EXPECT_EQ(foliage->getBuckets(0).back(), again);
    foliage->releaseBucket(again);
    foliage->releaseBucket(fogged);
    foliage->releaseBucket(other);
    EXPECT_TRUE(foliage->getBuckets(0).empty() && foliage->getBuckets(1).empty());
}

TEST_F(KyFoliageManagerTest, QuadsExpandFromTheirRecords) {
    KyTextureAsset* reeds = texture("Foliage/Reeds");
    ASSERT_NE(reeds, nullptr);
    KyFoliageManager::KyBucket* bucket = foliage->createBucket(reeds, false);
    foliage->addInstance(bucket, foliageQuad(KyVector3(3, 4, 5)));
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[0], static_cast<KyBaseTexture*>(reeds->getTexture()));
    EXPECT_EQ(draws[0].vertexCount, 4u);
    const auto v = verticesOf<ColorVertex>(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    // Corners run lower left, lower right, upper right, upper left, with u following the width and
    // v the height. The first is position minus both half axes: (3 - 1, 4, 5 - 2) = (2, 4, 3) with
    // (u0, v0). The third adds both: (4, 4, 7) with (u1, v1).
    const float expected[4][5] = {{2, 4, 3, 0.1f, 0.2f}, {4, 4, 3, 0.9f, 0.2f}, {4, 4, 7, 0.9f, 0.8f}, {2, 4, 7, 0.1f, 0.8f}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(v[k].x, expected[k][0]);
        EXPECT_FLOAT_EQ(v[k].y, expected[k][1]);
        EXPECT_FLOAT_EQ(v[k].z, expected[k][2]);
        EXPECT_FLOAT_EQ(v[k].u, expected[k][3]);
        EXPECT_FLOAT_EQ(v[k].v, expected[k][4]);
        EXPECT_EQ(v[k].color, KyColor(10, 20, 30, 255));
    }
    foliage->releaseBucket(bucket);
}

// Flotsam faces the drawing camera: its width along the camera's right axis
// without its z, its height along the camera's up axis.
TEST_F(KyFoliageManagerTest, FlotsamFacesTheRenderCamera) {
    KyTextureAsset* debris = texture("Foliage/Debris");
    ASSERT_NE(debris, nullptr);
    KyFlotsamManager::KyBucket* bucket = flotsam->createBucket(debris, true);
    EXPECT_EQ(flotsam->getBuckets(1).size(), 1u);
    KyFlotsamInstance r;
    r.position = KyVector3(0, 0, 1);
    // Only x and z of the scale shape the quad, as half width and half height. The 99 in y must
    // have no effect; if it were used, the corners would miss the tolerance by far.
    r.scale = KyVector3(2, 99, 0.5f);
    r.color = KyColor(1, 2, 3, 4);
    flotsam->addInstance(bucket, r);
    // Looking down at 45 degrees along +Y: right (1, 0, 0), up (0, 0.707, 0.707).
    const KyCamera camera = cameraAt(KyVector3(0, -10, 11), KyVector3(0, 0, 1));
    // The camera has to be passed in, because drawFrame submits it ahead of the buckets and the
    // flotsam corners are derived from its axes.
    const auto& draws = drawFrame(&camera);
    ASSERT_EQ(draws.size(), 1u);
    const auto v = verticesOf<ColorVertex>(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    const KyMatrix& t = camera.getCameraTransform();
    // Row 0 of the camera transform is the right axis and row 2 the up axis. With this camera the
    // offsets are (2, 0, 0) and about (0, 0.354, 0.354), so the first corner lies near (-2,
    // -0.354, 0.646).
    const KyVector3 right(t.m[0][0] * 2, t.m[0][1] * 2, 0), up = t.getRow(2) * 0.5f;
    const KyVector3 corners[4] = {r.position - right - up, r.position + right - up, r.position + right + up,
                                  r.position - right + up};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(v[k].x, corners[k].x, 1e-4f) << k;
        EXPECT_NEAR(v[k].y, corners[k].y, 1e-4f) << k;
        EXPECT_NEAR(v[k].z, corners[k].z, 1e-4f) << k;
    }
    // A check against a plain number, since the corners above are computed from the same camera
    // matrix: twice 0.5 times 0.707 is 0.707.
    EXPECT_NEAR(v[2].z - v[1].z, 0.707f, 1e-3f) << "the height follows the camera's tilted up axis";
    flotsam->releaseBucket(bucket);
}

// The scratch pad holds 262,144 bytes of vertices: 2,730 colour quads or
// 3,276 shadow quads; one more drops the whole batch.
TEST_F(KyFoliageManagerTest, ABatchBeyondTheScratchPadIsDroppedWhole) {
    KyTextureAsset* reeds = texture("Foliage/Reeds");
    ASSERT_NE(reeds, nullptr);
    struct Case {
        int count;
        bool drawn;
    };
    // A colour quad takes 4 vertices of 24 bytes, 96 in all. 2,730 quads need 262,080 bytes and
    // fit; 2,731 need 262,176 and do not.
    for (const Case c : {Case{2730, true}, Case{2731, false}}) {
        SCOPED_TRACE(c.count);
        KyFoliageManager::KyBucket* leaves = foliage->createBucket(reeds, false);
        KyFlotsamManager::KyBucket* debris = flotsam->createBucket(reeds, false);
        for (int i = 0; i < c.count; ++i) {
            foliage->addInstance(leaves, foliageQuad(KyVector3(float(i), 0, 0)));
            flotsam->addInstance(debris, debrisAt(KyVector3(float(i), 0, 0)));
        }
        const KyCamera camera = cameraAt(KyVector3(0, -10, 0), KyVector3(0, 0, 0));
        const auto& draws = drawFrame(&camera);
        // The two managers batch separately even for the same texture, hence two draws at the
        // limit. Past it both are gone, not cut down to the quads that would fit, and the loop
        // below has nothing to check.
        ASSERT_EQ(draws.size(), c.drawn ? 2u : 0u);
        for (const KyNullGfx::Draw& d : draws) EXPECT_EQ(d.primitiveCount, uint32_t(2 * c.count));
        foliage->releaseBucket(leaves);
        flotsam->releaseBucket(debris);
    }
    // A shadow vertex has no colour: 4 times 20 bytes make 80 per quad, so 3,276 quads need
    // 262,080 bytes and 3,277 need 262,160.
    for (const Case c : {Case{3276, true}, Case{3277, false}}) {
        SCOPED_TRACE(c.count);
        KyFoliageManager::KyShadowBucket* shadows = foliage->createShadowBucket(reeds);
        // The mask has one bit per cascade. Bit 0 alone matches the single cascade of the pass
        // below.
        for (int i = 0; i < c.count; ++i) foliage->addShadowInstance(shadows, shadowQuad(KyVector3(float(i), 0, 0)), 1);
        KyGfxDrawShadowParams params;
        params.cascadeCount = 1;
        gfx->clearRecording();
        // Submit memory is measured as a difference, so whatever the queue already holds does not
        // count.
        const int before = sort->getSubmitMemorySize();
        foliage->submitShadowBuckets(params);
        const int reserved = sort->getSubmitMemorySize() - before;
        // The bounds hold for the oversized batch too: its records are still queued, and it is
        // dropped when drawn, not when submitted. For 3,277 records the reservation must lie
        // between 131,192 and 131,207 bytes.
        EXPECT_GE(reserved, 112 + 40 * c.count);
        EXPECT_LT(reserved, 112 + 40 * c.count + 16) << "the header and 40 bytes per record, aligned";
        sort->submitFrame();
        sort->flush();
        ASSERT_EQ(gfx->getDraws().size(), c.drawn ? 1u : 0u);
        if (c.drawn) EXPECT_EQ(gfx->getDraws()[0].primitiveCount, uint32_t(2 * c.count));
        foliage->releaseShadowBucket(shadows);
    }
}

TEST_F(KyFoliageManagerTest, ShadowBatchesFaceTheLightPerCascade) {
    KyTextureAsset* reeds = texture("Foliage/Reeds");
    ASSERT_NE(reeds, nullptr);
    lights->directionalLight.direction = KyVector3(1, 0, -1).normalized();
    KyFoliageManager::KyShadowBucket* bucket = foliage->createShadowBucket(reeds);
    foliage->addShadowInstance(bucket, shadowQuad(KyVector3(0, 0, 0)), 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(bucket->getInstances(i).empty()) << "mask 0 reaches no cascade";
    // Bits 1 and 3 are set, so the same record is stored once for cascade 1 and once for cascade
    // 3.
    foliage->addShadowInstance(bucket, shadowQuad(KyVector3(0, 0, 0)), 0b1010);
    EXPECT_EQ(bucket->getInstances(1).size(), 1);
    EXPECT_EQ(bucket->getInstances(3).size(), 1);

    // A pass over cascades 0 and 1 submits cascade 1 only and leaves cascade 3.
    KyGfxDrawShadowParams params;
    params.cascadeCount = 2;
    // Only cascade 1 gets this rotation, which lets the comparison of the bound constants below
    // tell whose matrix the draw used.
    params.cascadeMatrices[1] = KyMatrix::rotationZ(0.25f);
    gfx->clearRecording();
    foliage->submitShadowBuckets(params);
    EXPECT_EQ(bucket->getInstances(1).size(), 0);
    EXPECT_EQ(bucket->getInstances(3).size(), 1) << "cascades beyond the pass are neither drawn nor emptied";
    // Masking and shifting isolates the layer field of the key state. Cascade index 1 goes with
    // the layer called Shadow2, as the names count from one.
    const uint64_t layer = (sort->getKeyState() & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift;
    EXPECT_EQ(layer, uint64_t(KyGfxSortViewportLayer::Shadow2)) << "the layer stays at the last one written";
    sort->submitFrame();
    sort->flush();
    ASSERT_EQ(gfx->getDraws().size(), 1u);
    const KyNullGfx::Draw& d = gfx->getDraws()[0];
    // Must hold before the first constant block is indexed and copied out as a matrix.
    ASSERT_FALSE(d.constants[0].empty());
    KyMatrix crop;
    std::memcpy(&crop, d.constants[0][0].data(), sizeof crop);
    EXPECT_EQ(std::memcmp(&crop, &params.cascadeMatrices[1], sizeof crop), 0) << "gShadowCropMatrix of cascade 1";
    // The quad spans -X and Z of the light's orientation: the light looks
    // along (1, 0, -1), so the quad leans back, facing it.
    const auto v = verticesOf<ShadowVertex>(d);
    ASSERT_EQ(v.size(), 4u);
    const KyVector3 lowerLeft(v[0].x, v[0].y, v[0].z), upperLeft(v[3].x, v[3].y, v[3].z);
    const KyVector3 lowerRight(v[1].x, v[1].y, v[1].z);
    const KyVector3 l = lights->directionalLight.direction;
    // Both edges are perpendicular to the light direction, so the quad's plane faces the light.
    // The edge lengths are twice the half sizes of the record, 4 and 2.
    EXPECT_NEAR(dot(upperLeft - lowerLeft, l), 0.0f, 1e-4f);
    EXPECT_NEAR(dot(lowerRight - lowerLeft, l), 0.0f, 1e-4f);
    EXPECT_NEAR((upperLeft - lowerLeft).length(), 4.0f, 1e-4f);
    EXPECT_NEAR((lowerRight - lowerLeft).length(), 2.0f, 1e-4f);
    foliage->releaseShadowBucket(bucket);
}

TEST_F(KyFoliageManagerTest, LayoutPreviewQueuesOneOpaqueRecordAtOnce) {
    KyTextureAsset* reeds = texture("Foliage/Reeds");
    ASSERT_NE(reeds, nullptr);
    gfx->clearRecording();
    // The preview call queues its record itself, so neither a bucket nor submitBuckets is
    // involved. The two calls use opposite fog flags, and both must still sort as opaque.
    foliage->drawLayoutInstance(reeds, true, foliageQuad(KyVector3(0, 5, 0)));
    flotsam->drawLayoutInstance(reeds, false, debrisAt(KyVector3(0, 5, 0)));
    ASSERT_EQ(sort->getSubmitEntryCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // The translucency type is read straight from the key: five bits starting at bit 45.
        const uint64_t type = (sort->getSubmitKey(i) >> 45) & 31;
        EXPECT_EQ(type, uint64_t(KyGfxSortTranslucencyType::Opaque));
    }
    sort->submitFrame();
    sort->flush();
    EXPECT_EQ(gfx->getDraws().size(), 2u);
    // Group 1 is the one to look at, because the foliage preview was called with fog on.
    EXPECT_TRUE(foliage->getBuckets(1).empty()) << "nothing is batched";
}

// Queued batches name the bucket's texture: releasing the last reference
// waits for the drawing side first.
TEST(KyFoliageManagerRelease, TheLastReferenceWaitsForTheRenderThread) {
    // An object made by hand gets no SetUp or TearDown from the test framework, so start and stop
    // are called explicitly. TestBody is defined because the base class leaves it pure virtual,
    // and the using declarations open up the protected members.
    struct Content : KyFoliageTestContent {
        void TestBody() override {}
        using KyFoliageTestContent::start;
        using KyFoliageTestContent::stop;
        using KyFoliageTestContent::texture;
        using KyFoliageTestContent::foliage;
        using KyFoliageTestContent::flotsam;
        using KyFoliageTestContent::sort;
    } content;
    ASSERT_TRUE(content.start(nullptr, true));
    ASSERT_TRUE(content.sort->hasRenderThread());
    KyTextureAsset* reeds = content.texture("Foliage/Reeds");
    ASSERT_NE(reeds, nullptr);
    // Two references to one bucket, so that the first release can be told apart from the last.
    KyFoliageManager::KyBucket* kept = content.foliage->createBucket(reeds, false);
    KyFoliageManager::KyBucket* same = content.foliage->createBucket(reeds, false);
    KyFlotsamManager::KyBucket* debris = content.flotsam->createBucket(reeds, false);
    content.foliage->addInstance(kept, foliageQuad(KyVector3(0, 5, 0)));
    content.flotsam->addInstance(debris, debrisAt(KyVector3(0, 5, 0)));
    content.foliage->submitBuckets();
    content.flotsam->submitBuckets();
    content.sort->submitFrame();
    // No flush follows the submission, so the frame is still pending when the buckets are
    // released. Without this state the checks below would prove nothing.
    ASSERT_TRUE(content.sort->isFramePending());
    content.foliage->releaseBucket(same);
    EXPECT_TRUE(content.sort->isFramePending()) << "a reference is left: no wait";
    content.foliage->releaseBucket(kept);
    EXPECT_FALSE(content.sort->isFramePending());
    // A second pending frame is needed because the foliage release has already waited out the
    // first. It shows that the flotsam manager waits on its own last release as well.
    content.foliage->submitBuckets();
    content.flotsam->submitBuckets();
    content.sort->submitFrame();
    ASSERT_TRUE(content.sort->isFramePending());
    content.flotsam->releaseBucket(debris);
    EXPECT_FALSE(content.sort->isFramePending());
    content.stop();
}

// Content that lists shaders but lacks one of the three fails start-up.
TEST(KyFoliageManagerStart, AMissingShaderFailsInit) {
    struct Content : KyFoliageTestContent {
        void TestBody() override {}
        using KyFoliageTestContent::start;
        using KyFoliageTestContent::stop;
        using KyFoliageTestContent::foliage;
        using KyFoliageTestContent::flotsam;
    };
    for (const char* missing : {"Engine/Foliage/Simple", "Engine/Foliage/Fog", "Engine/Foliage/Shadow"}) {
        SCOPED_TRACE(missing);
        // A new object for each shader: start builds its own temporary root and removes the named
        // entry from the shader list there, so no case affects the next.
        Content content;
        EXPECT_FALSE(content.start(missing));
        // start can fail before it creates the foliage manager, so the pointer is tested first. If
        // the manager exists, at least one of its three pipelines must have stayed unloaded.
        if (content.foliage) {
            EXPECT_FALSE(content.foliage->getPipeline(0).isLoaded() && content.foliage->getPipeline(1).isLoaded() &&
                         content.foliage->getShadowPipeline().isLoaded());
        }
        // stop also has to cope with a start that ended halfway; it resets the components and
        // removes the temporary root.
        content.stop();
    }
    // The counterpart with the full list: it shows that the failures above come from the missing
    // entry and not from the set-up.
    Content complete;
    ASSERT_TRUE(complete.start(nullptr));
    EXPECT_TRUE(complete.foliage->getPipeline(0).isLoaded());
    EXPECT_TRUE(complete.foliage->getPipeline(1).isLoaded());
    EXPECT_TRUE(complete.foliage->getShadowPipeline().isLoaded());
    EXPECT_TRUE(complete.flotsam->getPipeline(1).isLoaded());
    complete.stop();
}

}  // namespace
