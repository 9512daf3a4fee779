// Static model instances on the recording device: the bands each
// complexity draws, the commands queued per pass (faded, translucent,
// shadow cascades), the ray test against the triangles, vertex-colour
// buffers and the model patch's constants.
#include "KyAnimatedModelContent.h"
#include "KyAssetBakeParams.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyCamera.h"
#include "KyExpectVecNear.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyMaterialAsset.h"
#include "KyGfxStaticScene.h"
#include "KyModelPatch.h"
#include "KyStaticModelInstance.h"
#include "KyVertexBuffer.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using T = KyGfxSortTranslucencyType;

// Adds a sort queue and a camera to the animated-model content. Most tests read the keys of queued
// commands before the frame is submitted; only the model-patch test looks at what the device
// recorded.
class KyStaticModelInstanceTest : public KyAnimatedModelFixture {
protected:
    void SetUp() override {
        KyAnimatedModelFixture::SetUp();
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_sort->postInit();
        m_camera.setProjection(0.8f, 1.0f, 0.1f, 100.0f);
        m_camera.setViewMatrix(KyVector3(0, -8, 1), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    }
    void TearDown() override {
        // The copies were loaded while the device and the factory were up, so they are released
        // before the base class takes those down.
        m_copies.clear();
        m_sort.reset();
        KyAnimatedModelFixture::TearDown();
    }
    // A separately loaded copy of the hull's main scene.
    KyGfxStaticScene* hullCopy() {
        // The bake runs once and its bytes are kept. Each call then loads a fresh asset from them,
        // so the scenes have equal content but different addresses, and the band test can tell
        // them apart by pointer.
        if (m_baked.empty()) {
            KyAssetBakeParams params("Steam", "", "");
            EXPECT_TRUE(KyStaticModelAsset::bake(
                m_factory->getSourceDB()->getAssetData("Steam", "", "", "KyStaticModelAsset", "Hull"), params));
            m_baked.assign(params.output.begin(), params.output.end());
        }
        m_copies.push_back(std::make_unique<KyStaticModelAsset>());
        KyBinaryDataReader reader(m_baked.data(), int32_t(m_baked.size()));
        EXPECT_TRUE(m_copies.back()->load(reader));
        // The scene belongs to the copy held in m_copies and stays valid until TearDown. Later
        // calls may grow the vector, but that moves only the owning pointers.
        return m_copies.back()->getMainScene();
    }
    // Undoes the key packing: mask out the translucency field, then shift it down to the enum's
    // value.
    KyGfxSortTranslucencyType typeOf(int i) const {
        return T((m_sort->getSubmitKey(i) & KyGfxSortKey::kTranslucencyMask) >> KyGfxSortKey::kTranslucencyShift);
    }
    int layerOf(int i) const {
        return int((m_sort->getSubmitKey(i) & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift);
    }
    // Once the frame is handed over the entry count starts again from zero, which lets the tests
    // index each case's commands from 0.
    void endFrame() {
        m_sort->submitFrame();
        m_sort->flush();
    }

    KyScopedComponent<KyGfxSort> m_sort;
    KyCamera m_camera;
    std::vector<uint8_t> m_baked;
    std::vector<std::unique_ptr<KyStaticModelAsset>> m_copies;
};
}  // namespace

TEST_F(KyStaticModelInstanceTest, BandsFollowTheScenesAndTheComplexity) {
    KyGfxStaticScene* main = hullCopy();
    KyGfxStaticScene* lod1 = hullCopy();
    KyGfxStaticScene* lod2 = hullCopy();
    KyGfxStaticScene* ultra = hullCopy();
    // Complexity 1 goes main, LOD 1, LOD 2. Complexity 0 starts one step coarser, at LOD 1.
    // Complexity 2 starts one step finer, at the ultra scene, and falls back to the row for 1 when
    // there is none.
    const struct {
        int complexity;
        bool withLod1, withUltra;
        std::vector<const KyGfxStaticScene*> atDistances;  // at 5, 20, 100 and 300 m
    } cases[] = {
        {1, true, true, {main, lod1, lod2, lod2}},
        {0, true, true, {lod1, lod2, lod2, lod2}},
        {2, true, true, {ultra, main, lod1, lod2}},
        {2, true, false, {main, lod1, lod2, lod2}},
        {0, false, true, {main, main, main, main}},  // LOD 2 without LOD 1 is never drawn
        {1, false, false, {main, main, main, main}},
    };
    for (const auto& c : cases) {
        KyStaticModelInstance instance;
        instance.modelComplexity = c.complexity;
        instance.setScenes(main, c.withLod1 ? lod1 : nullptr, lod2, c.withUltra ? ultra : nullptr);
        // Each sample distance lies in its own band: 5 is under 10, 20 under 50, 100 under 200,
        // and 300 is past them all. Only complexity 2 with an ultra scene needs the third switch:
        // ultra to 10, main to 50, LOD 1 to 200, then LOD 2.
        instance.setLodDistances(10.0f, 50.0f, 200.0f);
        const float distances[4] = {5.0f, 20.0f, 100.0f, 300.0f};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(instance.sceneAt(distances[i]), c.atDistances[size_t(i)])
                << "complexity " << c.complexity << " lod1 " << c.withLod1 << " ultra " << c.withUltra << " at "
                << distances[i];
    }
}

TEST_F(KyStaticModelInstanceTest, AbsentDistancesAndTheComplexityHandlerUseTheAssets) {
    KyStaticModelInstance instance;
    instance.setModelAsset("Hull");
    ASSERT_NE(instance.asset, nullptr);
    EXPECT_EQ(instance.switchDistances[0], FLT_MAX) << "no LOD 1: the main scene everywhere";
    EXPECT_EQ(instance.sceneAt(1e6f), instance.slots[KyStaticModelInstance::kMain].scene);
    KyStaticModelAsset* held = instance.asset;
    // Asking for the asset already held must leave the same one in place.
    instance.setModelAsset("Hull");
    EXPECT_EQ(instance.asset, held);
    // A name that yields no asset clears the instance and does not keep the old model: no scene at
    // any distance asked for, and bounds collapsed to the origin.
    instance.setModelAsset("Nothing");
    EXPECT_EQ(instance.asset, nullptr);
    EXPECT_EQ(instance.sceneAt(0.0f), nullptr);
    expectVecNear(instance.getAabb().max, KyVector3(0, 0, 0), 0.0f);
}

TEST_F(KyStaticModelInstanceTest, PassesOfFadedOpaqueAndTranslucentParts) {
    KyStaticModelInstance hull, glass;
    hull.setModelAsset("Hull");
    glass.setModelAsset("GlassHull");
    ASSERT_NE(hull.asset, nullptr);
    ASSERT_NE(glass.asset, nullptr);
    // Fading moves an opaque part to the translucent pass. With the pre-pass on, it queues two
    // commands instead, depth before colour.
    const struct {
        KyStaticModelInstance* instance;
        uint8_t alpha;
        bool depthPrePass;
        std::vector<T> types;
    } cases[] = {
        {&hull, 255, false, {T::Opaque}},
        {&hull, 100, false, {T::ModulateAboveWater}},
        {&hull, 100, true, {T::DepthPass, T::ColorPass}},
        {&glass, 255, false, {T::ModulateAboveWater}},
        {&glass, 100, true, {T::ModulateAboveWater}},  // translucent parts keep their own pass
    };
    for (const auto& c : cases) {
        const int before = m_sort->getSubmitEntryCount();
        // The instances are shared between rows and keep their settings, so each row sets both the
        // alpha and the pre-pass flag.
        c.instance->color.a = c.alpha;
        c.instance->depthPrePassWhenFaded = c.depthPrePass;
        c.instance->draw(KyMatrix::kIdentity, KyGfxDrawParams(m_camera), 5.0f);
        ASSERT_EQ(m_sort->getSubmitEntryCount() - before, int(c.types.size())) << int(c.alpha);
        for (size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(typeOf(before + int(i)), c.types[i]) << int(c.alpha);
        endFrame();
    }
    // A part outside the view queues nothing.
    KyMatrix away;
    // The camera stands at y = -8 and looks towards +Y, so a hull at y = -100 is behind it.
    away.setTranslation(KyVector3(0, -100, 0));
    hull.draw(away, KyGfxDrawParams(m_camera), 5.0f);
    EXPECT_EQ(m_sort->getSubmitEntryCount(), 0);
}

TEST_F(KyStaticModelInstanceTest, ShadowCommandsPerCascadeOnlyForCasters) {
    KyStaticModelInstance hull, matte;
    hull.setModelAsset("Hull");
    matte.setModelAsset("MatteHull");
    KyGfxDrawShadowParams shadow;
    shadow.cascadeCount = 2;
    // Both cascades get the camera's own matrix, so the hull at the origin is inside each and
    // queues exactly one command per cascade, in cascade order.
    shadow.cascadeMatrices[0] = shadow.cascadeMatrices[1] = m_camera.getViewProjection();
    hull.drawShadow(KyMatrix::kIdentity, shadow, 5.0f);
    ASSERT_EQ(m_sort->getSubmitEntryCount(), 2);
    EXPECT_EQ(layerOf(0), int(KyGfxSortViewportLayer::Shadow1));
    EXPECT_EQ(layerOf(1), int(KyGfxSortViewportLayer::Shadow2));
    EXPECT_EQ(typeOf(0), T::Opaque);
    const KyMaterialAsset* material = hull.slots[0].scene->getParts()[0].material;
    ASSERT_NE(material->getShadowSortMaterial(), nullptr);
    // The material index takes 11 bits of the key, starting at bit 33. The material's own index is
    // masked to the same width so that the two compare like for like.
    EXPECT_EQ((m_sort->getSubmitKey(0) >> 33) & 0x7FF, uint64_t(material->getShadowSortMaterial()->getSortIndex()) & 0x7FF)
        << "casters draw with the material's variant-4 material";
    matte.drawShadow(KyMatrix::kIdentity, shadow, 5.0f);
    // The frame has not been submitted since the hull's shadows were queued, so a count still at 2
    // means the matte hull added nothing.
    EXPECT_EQ(m_sort->getSubmitEntryCount(), 2) << "a material without CastShadows queues none";
    endFrame();
}

TEST_F(KyStaticModelInstanceTest, TheOcclusionDepthCommandOnlyForVariantZeroAndOnlyWhenThePassAsks) {
    KyStaticModelInstance hull, glass;
    hull.setModelAsset("Hull");
    glass.setModelAsset("GlassHull");
    ASSERT_NE(hull.asset, nullptr);
    ASSERT_NE(glass.asset, nullptr);
    const auto World = KyGfxSortViewportLayer::World, Hbao = KyGfxSortViewportLayer::HBAO;
    // The extra HBAO-layer command appears in one row only: an opaque material, full alpha and a
    // pass that asks for depth. Dropping any one of the three leaves just the World command.
    const struct {
        KyStaticModelInstance* instance;
        uint8_t alpha;
        bool depthPass;
        std::vector<std::pair<T, KyGfxSortViewportLayer>> commands;
    } cases[] = {
        {&hull, 255, false, {{T::Opaque, World}}},
        {&hull, 255, true, {{T::Opaque, World}, {T::Opaque, Hbao}}},
        {&glass, 255, true, {{T::ModulateAboveWater, World}}},  // variant 1: no depth pass
        {&hull, 100, true, {{T::ModulateAboveWater, World}}},   // faded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.instance == &hull ? "hull" : "glass") + " alpha " + std::to_string(c.alpha) +
                     (c.depthPass ? " with the depth pass" : ""));
        // Ordinary commands take their layer from the queue's current state, so World is set for
        // each row; the check at the end of the loop shows that the HBAO command does not leave
        // its own layer behind.
        m_sort->setViewportLayer(World);
        c.instance->color.a = c.alpha;
        KyGfxDrawParams params(m_camera);
        params.depthPass = c.depthPass;
        c.instance->draw(KyMatrix::kIdentity, params, 5.0f);
        ASSERT_EQ(m_sort->getSubmitEntryCount(), int(c.commands.size()));
        for (size_t i = 0; i < c.commands.size(); ++i) {
            EXPECT_EQ(typeOf(int(i)), c.commands[i].first) << i;
            EXPECT_EQ(layerOf(int(i)), int(c.commands[i].second)) << i;
        }
        if (c.commands.size() == 2) {
            const KyMaterialAsset* material = c.instance->slots[0].scene->getParts()[0].material;
            ASSERT_NE(material->getDepthSortMaterial(), nullptr);
            // Entry 1 is the depth command, as it is queued after the visible one. The shift and
            // mask pick the 11-bit material index out of its key.
            const uint64_t index = (m_sort->getSubmitKey(1) >> 33) & 0x7FF;
            EXPECT_EQ(index, uint64_t(material->getDepthSortMaterial()->getSortIndex()) & 0x7FF)
                << "drawn with the material's variant-6 material";
        }
        EXPECT_EQ(m_sort->getKeyState() & KyGfxSortKey::kViewportLayerMask,
                  uint64_t(World) << KyGfxSortKey::kViewportLayerShift)
            << "the queue's layer is put back";
        endFrame();
    }
}

TEST_F(KyStaticModelInstanceTest, RaysHitTheNearestTriangleAndCastersOnlySkipsTheirEnd) {
    KyStaticModelInstance hull, matte;
    hull.setModelAsset("Hull");
    matte.setModelAsset("MatteHull");
    KyMatrix world;
    // Lifting the box to z = 10 shows that rays and hit points are in world space: tested without
    // the matrix, this ray would pass far above the box.
    world.setTranslation(KyVector3(0, 0, 10));
    // Through the box along +Y: the near face at y = -2 wins.
    KyVector3 end(0, 10, 10);
    // `end` goes in as the far end of the segment and comes back as the hit point, so it must be
    // set again before the next ray.
    ASSERT_TRUE(hull.collideRay(world, KyVector3(0, -10, 10), end, false));
    expectVecNear(end, KyVector3(0, -2, 10), 1e-4f);
    // Missing the box leaves the end.
    end = KyVector3(5, 10, 10);
    EXPECT_FALSE(hull.collideRay(world, KyVector3(5, -10, 10), end, false));
    expectVecNear(end, KyVector3(5, 10, 10), 0.0f);
    // A casters-only segment ending on the model's own corner does not hit
    // the triangles at that corner, but still hits others on its way.
    const KyVector3 corner(1, -2, 10.5f);
    end = corner;
    // The ray comes in diagonally from (4, -5, 13.5), outside all three faces that meet at the
    // corner, so it touches the box only at its very end. This keeps a surface point from being
    // shadowed by its own triangles.
    EXPECT_FALSE(hull.collideRay(world, corner + KyVector3(3, -3, 3), end, true));
    end = corner;
    // From the far side the segment first crosses the face at y = 2. That is 1 of its 5 units in
    // Y, so t = 0.2, which gives x = -0.5 + 0.2 * 1.5 = -0.2 and z = 10.2 + 0.2 * 0.3 = 10.26.
    ASSERT_TRUE(hull.collideRay(world, KyVector3(-0.5f, 3, 10.2f), end, true));
    expectVecNear(end, KyVector3(-0.2f, 2, 10.26f), 1e-4f);
    // A material that casts no shadow is no caster.
    end = KyVector3(0, 10, 10);
    // The same ray with the flag off hits, so the miss comes from the material and not from the
    // geometry.
    EXPECT_FALSE(matte.collideRay(world, KyVector3(0, -10, 10), end, true));
    EXPECT_TRUE(matte.collideRay(world, KyVector3(0, -10, 10), end, false));
}

TEST_F(KyStaticModelInstanceTest, VertexColourBuffersMustFitTheirMeshes) {
    KyStaticModelInstance hull;
    hull.setModelAsset("Hull");
    KyStaticModelInstance::KyLodSlot& slot = hull.slots[KyStaticModelInstance::kMain];
    ASSERT_NE(slot.scene, nullptr);
    const uint32_t vertices = slot.scene->getVertexCount();
    std::unique_ptr<KyVertexBuffer> fits(m_gfx->createVertexBuffer(vertices * 4, 0));
    // Colours take four bytes a vertex, and this buffer is exactly one vertex short.
    std::unique_ptr<KyVertexBuffer> small(m_gfx->createVertexBuffer((vertices - 1) * 4, 0));
    KyVertexBuffer* good[1] = {fits.get()};
    KyVertexBuffer* bad[1] = {small.get()};
    EXPECT_FALSE(slot.setVertexColors(bad, 1));
    // A refused buffer leaves the slot without colours, not half set.
    EXPECT_EQ(slot.vertexColorCount, 0);
    EXPECT_TRUE(slot.setVertexColors(good, 1));
    EXPECT_EQ(slot.vertexColorCount, 1);
    // A count of zero takes the colours off again, even with a valid array passed.
    EXPECT_TRUE(slot.setVertexColors(good, 0));
    EXPECT_EQ(slot.vertexColorCount, 0);
    // The buffers are declared after the hull and so are destroyed before it; clearing makes the
    // instance let go of its model first.
    hull.clear();
}

TEST_F(KyStaticModelInstanceTest, ModelPatchSetsItsConstantsWithoutAlpha) {
    KyStaticModelInstance hull;
    hull.setModelAsset("Hull");
    KyModelPatch patch;
    patch.setColor("gTint", KyColor(255, 0, 51, 7));
    patch.setColor("gTint", KyColor(255, 0, 51, 9));  // replaces, does not add
    EXPECT_EQ(patch.getConstantCount(), 1);
    // The instance is given the address of a local, so the patch has to stay alive while the hull
    // draws with it.
    hull.shaderPatch = &patch;
    m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
    m_sort->submitCamera(m_camera, 0);
    hull.draw(KyMatrix::kIdentity, KyGfxDrawParams(m_camera), 5.0f);
    // draw() has only queued the command so far. Clearing here leaves the recording with just what
    // endFrame() executes, hence the single draw expected.
    m_gfx->clearRecording();
    endFrame();
    ASSERT_EQ(m_gfx->getDraws().size(), 1u);
    const auto& pixel = m_gfx->getDraws()[0].constants[1];
    ASSERT_FALSE(pixel.empty());
    ASSERT_GE(pixel[0].size(), 16u);
    float tint[4];
    std::memcpy(tint, pixel[0].data(), sizeof(tint));
    EXPECT_FLOAT_EQ(tint[0], 1.0f);
    EXPECT_FLOAT_EQ(tint[1], 0.0f);
    // Colour bytes reach the shader as fractions of 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(tint[2], 0.2f);
    EXPECT_EQ(patch.getTexture("gNoSuchTexture"), nullptr);
}
