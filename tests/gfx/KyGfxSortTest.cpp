// The render-command queue against the recording device, inline and with its
// render thread: key layout, the order commands reach the device in, the
// state the walk binds, shared materials and meshes, and the frame hand-off.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyDepthStencilState.h"
#include "KyGfxSort.h"
#include "KyIndexBuffer.h"
#include "KyNullGfx.h"
#include "KyScopedComponent.h"
#include "KyTestPrograms.h"
#include "KyVector2.h"
#include "KyVertexBuffer.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Type = KyGfxSortTranslucencyType;

// Each queued command draws one point whose start vertex is its id, so the
// device's recording shows the order the callbacks ran in.
void drawIdCallback(void* data) {
    // The id is copied out of the command block byte by byte, the counterpart of the copy in
    // withId, so the callback needs nothing from the block but four readable bytes.
    uint32_t id;
    std::memcpy(&id, data, 4);
    KyGfx::instance()->drawPrimitive(KyGfxPrimitiveType::PointList, id, 1);
}

// Fixture for the tests that run in both modes: the bool parameter is handed to KyGfxSort::init
// and chooses between drawing inside submitFrame (false) and drawing on a render thread (true).
// Test bodies branch on GetParam() only where the two modes differ visibly, such as when the
// present happens.
class GfxSortTest : public ::testing::TestWithParam<bool> {
protected:
    // The device comes up before the queue because the callbacks reach it through
    // KyGfx::instance(), and the pipelines come last because they are made on that device. A
    // failed assertion leaves this method early and gtest still calls TearDown, hence the null
    // defaults of the pipeline pointers.
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        sort.create();
        ASSERT_TRUE(sort->init(GetParam()));
        sort->postInit();
        // Confirms that the parameter really chose the mode. Without this check the RenderThread
        // suite could pass while drawing inline.
        ASSERT_EQ(sort->hasRenderThread(), GetParam());
        pipelineA = makeTestPipeline(*gfx, 12, 0x7001);
        pipelineB = makeTestPipeline(*gfx, 16, 0x7101);
        ASSERT_NE(pipelineA, nullptr);
        ASSERT_NE(pipelineB, nullptr);
    }

    // Takes things down in the reverse order of use: the queue first, so that nothing can still be
    // drawing, then the test's own pipeline references, and the device last, since the pipelines
    // were created on it.
    void TearDown() override {
        sort.reset();
        if (pipelineA) pipelineA->removeRef();
        if (pipelineB) pipelineB->removeRef();
        gfx.reset();
    }

    // Stores the id in a fresh command block. The submit call that follows picks up the latest
    // allocation, so this has to run directly before it; an allocation in between would give the
    // command other data.
    void withId(uint32_t id) { std::memcpy(sort->allocateCommandData(4, 4), &id, 4); }
    // Queues a command without material, mesh or depth. Its place within the current key state and
    // type comes from the sequence number alone, and equal sequences stay in submission order.
    void plain(Type type, uint32_t sequence, uint32_t id) {
        withId(id);
        sort->submitCommand(type, sequence, &drawIdCallback);
    }
    // Queues a draw whose key ranks material above mesh above depth, so the depth decides only
    // between draws that agree on both. Smaller depths come first.
    void drawCmd(Type type, KyGfxSortMaterial* material, float depth, uint32_t id, KyGfxSortMesh* mesh = nullptr) {
        withId(id);
        sort->submitDrawCommand(type, material, mesh, &drawIdCallback, depth);
    }
    // Queues a draw whose key puts the inverted depth above the material, so the farthest is drawn
    // first even when that means switching materials more often.
    void translucent(Type type, KyGfxSortMaterial* material, float depth, uint32_t id) {
        withId(id);
        sort->submitTranslucentDrawCommand(type, material, nullptr, &drawIdCallback, depth);
    }

    // Submits the frame, collects it and answers the ids in drawn order.
    std::vector<uint32_t> drawFrame() {
        // Clearing first limits the recording to this frame. The flush is needed before the draws
        // are read: with a render thread, submitFrame only hands the frame over, and the recording
        // may still be growing until the frame is collected.
        gfx->clearRecording();
        sort->submitFrame();
        sort->flush();
        std::vector<uint32_t> ids;
        for (const KyNullGfx::Draw& draw : gfx->getDraws()) ids.push_back(draw.start);
        return ids;
    }

    // Makes a material that the caller must release once. The test pipelines have no constant
    // called "gTint", so the tint never reaches a draw; it only changes the constants hash, which
    // is how tests get different materials on one pipeline.
    KyGfxSortMaterial* material(KyPipelineState* pipeline, float tint = 0.0f) {
        KyGfxSortMaterialDesc desc;
        desc.setConstantFloat("gTint", tint);
        return sort->createMaterial(pipeline, desc);
    }

    // Declared before the queue so that, even without the explicit resets in TearDown, member
    // destruction would run in reverse and end the queue before its device.
    KyScopedComponent<KyNullGfx> gfx;
    KyScopedComponent<KyGfxSort> sort;
    // Each pointer owns the reference it was created with, given back in TearDown. Two pipelines
    // let a test force a pipeline change between draws.
    KyPipelineState* pipelineA = nullptr;
    KyPipelineState* pipelineB = nullptr;
};

// The same test bodies run under both prefixes, so a failure under only one of them points at the
// frame hand-off and not at sorting or binding.
INSTANTIATE_TEST_SUITE_P(Inline, GfxSortTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(RenderThread, GfxSortTest, ::testing::Values(true));

// Pins the bit positions with literal keys. From the top: full-screen layer at 58, viewport at 55,
// reflection at 54, viewport layer at 50, type at 45, and bit 44 set for draws. Below that an
// opaque draw has material at 33, mesh at 22 and 22 bits of depth, while a translucent draw has
// depth at 22, material at 11 and mesh at 0.
TEST(KyGfxSortKey, FieldsSitWhereTheLayoutPutsThem) {
    using namespace KyGfxSortKey;
    struct Case {
        uint64_t key, expected;
    };
    // A key state with several fields filled at once, so that an overlap between neighbouring
    // fields or a wrong shift would show up in the plain case that uses it.
    const uint64_t state = (uint64_t(KyGfxSortFullScreenLayer::HUD) << 58) | (5ull << 55) | (1ull << 54) |
                           (uint64_t(KyGfxSortViewportLayer::World) << 50);
    // First case traced: type 1 at bit 45 and the draw bit at 44 give 0x300000000000, material 3
    // at bit 33 adds 0x600000000, and depth 0.5 of 0x3FFFFF is 2097151.5, cut to 0x1FFFFF. In the
    // next case mesh 2 at bit 22 adds 0x800000.
    const Case cases[] = {
        // Opaque, material 3, no mesh, depth 0.5.
        {draw(uint32_t(Type::Opaque), 0, 3, 0, 0.5f), 0x3006001FFFFFull},
        {draw(uint32_t(Type::Opaque), 0, 3, 2, 0.0f), 0x300600800000ull},
        // Translucent: inverted depth on top, then material, then mesh.
        {translucentDraw(uint32_t(Type::UiModulate), 0, 2, 1, 0.0f),
         (20ull << 45) | (1ull << 44) | (uint64_t(kDepthMax) << 22) | (2ull << 11) | 1ull},
        {translucentDraw(uint32_t(Type::UiModulate), 0, 2, 1, 1.0f), (20ull << 45) | (1ull << 44) | (2ull << 11) | 1},
        // Plain: the key state ORed in, the sequence in the low bits.
        {plain(uint32_t(Type::Begin), state, 77), state | 77},
        // Out of range depths clamp; indices keep 11 bits; bit 63 stays clear.
        {draw(0, 0, 0, 0, 2.0f), (1ull << 44) | kDepthMax},
        {draw(0, 0, 0, 0, -1.0f), 1ull << 44},
        {draw(0, 0, 2048 + 5, 2048 + 6, 0.0f), (1ull << 44) | (5ull << 33) | (6ull << 22)},
        {plain(uint32_t(Type::End), ~0ull, 0), (22ull << 45) | kKeyStateMask},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected) << std::hex << c.key;
}

// Uses std::stable_sort as the reference. Stability matters because the queue promises submission
// order for equal keys, and a sort that only got the keys right would break that without any key
// being out of place.
TEST(KyGfxSortRadix, MatchesAStableSortOfTheSameKeys) {
    // The fixed seed makes a failing run repeatable.
    std::mt19937_64 random(15);
    // Few distinct values (many equal keys) spread over every byte; keys over
    // all 64 bits; keys that differ only in the top bit and in a few low ones.
    const std::function<uint64_t()> shapes[] = {
        [&] { return (random() % 7) << ((random() % 8) * 8) | (random() % 3); },
        [&] { return uint64_t(random()); },
        [&] { return (random() % 2) << 63 | (random() % 5) | 0x0123456789abcd00ull; },
    };
    // The sizes cover the empty and one-element inputs, tiny arrays, and counts large enough that
    // the first and third shapes must repeat keys; the third has just 2 x 5 = 10 different ones.
    for (const auto& shape : shapes) {
        for (int n : {0, 1, 2, 3, 17, 1000, 8192}) {
            SCOPED_TRACE(n);
            std::vector<uint64_t> keys(static_cast<size_t>(n));
            for (uint64_t& key : keys) key = shape();
            std::vector<int32_t> order(static_cast<size_t>(n));
            // The order starts as 0..n-1, so after sorting each slot holds the original position
            // of its key. That is what exposes a swap of two equal keys.
            std::iota(order.begin(), order.end(), 0);
            std::vector<int32_t> expected = order;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
            std::vector<uint64_t> sortedKeys = keys;
            // Scratch space of 12 bytes per entry, the size of one 64-bit key plus one 32-bit
            // index. The extra byte keeps the vector non-empty when n is 0.
            std::vector<uint8_t> temp(12 * size_t(n) + 1);
            KyGfxSort::radixSort(sortedKeys.data(), order.data(), n, temp.data());
            EXPECT_EQ(order, expected);
            // Keys and indices must move together: the key in slot i has to be the one that the
            // expected order names for that slot.
            for (int i = 0; i < n; ++i) EXPECT_EQ(sortedKeys[size_t(i)], keys[size_t(expected[size_t(i)])]);
        }
    }
}

// Queues commands under changing key states in an order unlike the drawing order. The setters
// affect only commands submitted after them, so each block has to set every field in which it
// differs from the block before.
TEST_P(GfxSortTest, CommandsFromSeveralSubmittersReachTheDeviceInKeyOrder) {
    KyGfxSortMaterial* m = material(pipelineA);
    // A UI submitter, a HUD submitter for viewport 1, a world submitter for
    // viewports 1 and 0, and the reflection pass, queued interleaved.
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
    sort->setViewport(0);
    sort->setReflectionLayer(1);
    sort->setViewportLayer(KyGfxSortViewportLayer::UI);
    plain(Type::UiModulate, 0, 90);
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
    sort->setViewport(1);
    sort->setViewportLayer(KyGfxSortViewportLayer::World);
    drawCmd(Type::Opaque, m, 0.3f, 31);
    sort->setViewport(0);
    // Submitted before id 11 and with a smaller depth, yet drawn after it: the type sits above the
    // depth in the key, and Opaque is the lower type.
    drawCmd(Type::ModulateAboveWater, m, 0.1f, 12);
    drawCmd(Type::Opaque, m, 0.9f, 11);
    plain(Type::Opaque, 5, 10);  // plain before draw under the same state and type
    // Only the reflection bit differs from the commands just queued for viewport 0. It ranks above
    // the type, so id 5 leads the whole frame.
    sort->setReflectionLayer(0);
    drawCmd(Type::Opaque, m, 0.5f, 5);
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::HUD);
    sort->setReflectionLayer(1);
    sort->setViewport(1);
    sort->setViewportLayer(KyGfxSortViewportLayer::HUD);
    plain(Type::UiOpaque, 2, 60);
    plain(Type::UiOpaque, 1, 59);
    EXPECT_EQ(sort->getSubmitEntryCount(), 8);
    // Read by key: reflection 0 of viewport 0 (5), then reflection 1 of it with the plain command
    // (10), the opaque draw (11) and the modulated one (12), then viewport 1 (31), the HUD by
    // sequence (59, 60) and the UI (90).
    EXPECT_EQ(drawFrame(), (std::vector<uint32_t>{5, 10, 11, 12, 31, 59, 60, 90}));
    // Submitting hands the queued commands over, so the submit side must be empty again, both its
    // entries and its data memory, before the next frame is queued.
    EXPECT_EQ(sort->getSubmitEntryCount(), 0);
    EXPECT_EQ(sort->getSubmitMemorySize(), 0);
    sort->releaseMaterial(m);
}

TEST_P(GfxSortTest, DepthOrderWithinAGroupAndSubmissionOrderForEqualKeys) {
    KyGfxSortMaterial* m = material(pipelineA);
    translucent(Type::AdditiveAboveWater, m, 0.25f, 3);
    translucent(Type::AdditiveAboveWater, m, 0.75f, 2);
    drawCmd(Type::Opaque, m, 0.75f, 1);
    drawCmd(Type::Opaque, m, 0.25f, 0);
    for (uint32_t id = 10; id < 20; ++id) plain(Type::UiOpaque, 4, id);
    EXPECT_EQ(drawFrame(), (std::vector<uint32_t>{0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    sort->releaseMaterial(m);
}

// Counts state changes over a frame whose neighbouring draws share some of their state. A bind
// that is repeated needlessly or skipped wrongly shifts one of the counters.
TEST_P(GfxSortTest, TheWalkBindsOnlyWhatChanges) {
    KyGfxSortMaterial* a1 = material(pipelineA, 1.0f);
    KyGfxSortMaterial* a2 = material(pipelineA, 2.0f);
    KyGfxSortMaterial* b = material(pipelineB);
    // Sort indices outrank depth in the key: name the materials in walk order.
    if (a2->getSortIndex() < a1->getSortIndex()) std::swap(a1, a2);
    std::unique_ptr<KyVertexBuffer> vb(gfx->createVertexBuffer(64, 0));
    std::unique_ptr<KyIndexBuffer> ib1(gfx->createIndexBuffer(6, 0)), ib2(gfx->createIndexBuffer(6, 0));
    // Both meshes share the vertex buffer and differ in the index buffer, so moving from one to
    // the other must rebind the index buffer alone.
    KyGfxSortMesh* mesh1 = sort->createMesh({vb.get(), ib1.get()});
    KyGfxSortMesh* mesh2 = sort->createMesh({vb.get(), ib2.get()});
    // Depths separate the draws: the walk meets a1, a1, a2, b, b with
    // meshes 1, 1, 2, 2, 2; translucency changes once.
    drawCmd(Type::Opaque, a1, 0.1f, 0, mesh1);
    drawCmd(Type::Opaque, a1, 0.2f, 1, mesh1);
    drawCmd(Type::Opaque, a2, 0.3f, 2, mesh2);
    drawCmd(Type::Skybox, b, 0.4f, 3, mesh2);
    drawCmd(Type::Skybox, b, 0.5f, 4, mesh2);
    const std::vector<uint32_t> ids = drawFrame();
    ASSERT_EQ(ids.size(), 5u);
    // This is a reference, so the same name shows new numbers after the next frame; the checks
    // before and after the second submit read different walks through it.
    const KyGfxSort::DrawStats& s = sort->getLastDrawStats();
    // The counters the page shows are those of the walk before the last one.
    EXPECT_EQ(s.materialChanges, 0);
    // An empty frame pushes the counters along by one walk, which makes those of the five-draw
    // frame readable.
    sort->submitFrame();
    sort->flush();
    // Materials a1, a2 and b make 3 changes, but a1 and a2 share pipeline A, so the pipelines
    // change only twice. Constants are set for all three because a2 differs from a1 in its hash.
    // Meshes 1 and 2 make 2 changes with one vertex buffer and two index buffers.
    EXPECT_EQ(s.materialChanges, 3);
    EXPECT_EQ(s.pipelineStateChanges, 2);
    EXPECT_EQ(s.constantChanges, 3);  // two per pipeline change, one for a2
    EXPECT_EQ(s.textureChanges, 2);   // only with a new pipeline: the texture hashes are equal
    EXPECT_EQ(s.meshChanges, 2);
    EXPECT_EQ(s.vertexBufferChanges, 1);
    EXPECT_EQ(s.indexBufferChanges, 2);

    // The recording of the first frame: pipeline, buffers and depth state per draw.
    gfx->clearRecording();
    drawCmd(Type::Opaque, a1, 0.1f, 0, mesh1);
    drawCmd(Type::Skybox, b, 0.5f, 4);
    drawFrame();
    const auto& draws = gfx->getDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].pipelineState, pipelineA);
    EXPECT_EQ(draws[0].vertexBuffer, vb.get());
    EXPECT_EQ(draws[0].depthStencilState, sort->getDepthStencilState(int(Type::Opaque)));
    EXPECT_EQ(draws[1].pipelineState, pipelineB);
    EXPECT_EQ(draws[1].depthStencilState, sort->getDepthStencilState(int(Type::Skybox)));
    // Both draws differ in pipeline and in type, so each state is set exactly once per draw.
    // Larger counts would mean redundant calls reaching the device.
    EXPECT_EQ(gfx->countCalls("setPipelineState"), 2u);
    EXPECT_EQ(gfx->countCalls("setDepthStencilState"), 2u);

    // The meshes are released here, while the buffers they name still exist; the unique_ptrs free
    // those at the end of the test.
    sort->releaseMesh(mesh1);
    sort->releaseMesh(mesh2);
    for (KyGfxSortMaterial* m : {a1, a2, b}) sort->releaseMaterial(m);
}

// Checks each listed type twice: the parameters of its depth state, and that a command of that
// type is drawn with exactly that state object.
TEST_P(GfxSortTest, EveryTranslucencyTypeBindsItsDepthState) {
    struct Row {
        Type type;
        KyGfxCompareFunc compare;
        bool write;
    };
    // Keep the rows in ascending type order. The commands differ only in type, so they are drawn
    // in that order, and the loop further down compares draw i with row i.
    const Row rows[] = {
        {Type::Opaque, KyGfxCompareFunc::Less, true},       {Type::Skybox, KyGfxCompareFunc::LessEqual, false},
        {Type::TireTrack, KyGfxCompareFunc::Less, false},   {Type::BlobShadow, KyGfxCompareFunc::LessEqual, false},
        {Type::DepthPass, KyGfxCompareFunc::Less, true},    {Type::ColorPass, KyGfxCompareFunc::Equal, false},
        {Type::WaterDepth, KyGfxCompareFunc::Less, true},   {Type::UiOpaque, KyGfxCompareFunc::Always, false},
        {Type::UiAdditive, KyGfxCompareFunc::Always, false}, {Type::End, KyGfxCompareFunc::Less, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.type));
        KyDepthStencilState* state = sort->getDepthStencilState(int(row.type));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->getParams().compare, row.compare);
        EXPECT_EQ(state->getParams().depthWrite != 0, row.write);
        plain(row.type, 0, uint32_t(row.type));
    }
    drawFrame();
    const auto& draws = gfx->getDraws();
    ASSERT_EQ(draws.size(), std::size(rows));
    for (size_t i = 0; i < draws.size(); ++i)
        EXPECT_EQ(draws[i].depthStencilState, sort->getDepthStencilState(int(rows[i].type)));
    // A first command of type Begin binds no state at all.
    gfx->clearRecording();
    // The command still draws its point; only the depth state is left untouched, which is why the
    // call count is checked and not the number of draws.
    plain(Type::Begin, 0, 0);
    drawFrame();
    EXPECT_EQ(gfx->countCalls("setDepthStencilState"), 0u);
}

// Creating a material with an equal pipeline and description returns the existing object with one
// more reference, so each create needs its own release. A difference in either the pipeline or the
// description gives a separate entry.
TEST_P(GfxSortTest, MaterialsAreSharedPerPipelineAndDescription) {
    KyGfxSortMaterialDesc desc;
    desc.setConstantFloat("gTint", 0.5f);
    KyGfxSortMaterialDesc same = desc;
    KyGfxSortMaterialDesc other;
    other.setConstantFloat("gTint", 0.25f);
    KyGfxSortMaterial* first = sort->createMaterial(pipelineA, desc);
    KyGfxSortMaterial* second = sort->createMaterial(pipelineA, same);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getRefCount(), 2);
    KyGfxSortMaterial* third = sort->createMaterial(pipelineA, other);
    KyGfxSortMaterial* fourth = sort->createMaterial(pipelineB, desc);
    EXPECT_NE(third, first);
    EXPECT_NE(fourth, first);
    // Four creations but three entries, since the first two share one.
    EXPECT_EQ(sort->getMaterialCount(), 3);
    for (int i = 0; i < sort->getMaterialCount(); ++i) EXPECT_EQ(sort->getMaterial(i)->getSortIndex(), i);
    EXPECT_EQ(first->getResolvedConstantCount(), 0);  // the test programs have no "gTint"

    // Drops one of two references, so the entry stays; the next release takes the last one and
    // removes it. A null pointer is accepted and changes nothing.
    sort->releaseMaterial(first);
    EXPECT_EQ(sort->getMaterialCount(), 3);
    sort->releaseMaterial(second);
    EXPECT_EQ(sort->getMaterialCount(), 2);
    sort->releaseMaterial(nullptr);
    sort->releaseMaterial(third);
    sort->releaseMaterial(fourth);
    EXPECT_EQ(sort->getMaterialCount(), 0);

    std::unique_ptr<KyVertexBuffer> vb(gfx->createVertexBuffer(64, 0));
    // Meshes follow the same sharing rule, keyed by their buffers, and a mesh without an index
    // buffer is valid.
    KyGfxSortMesh* mesh = sort->createMesh({vb.get(), nullptr});
    EXPECT_EQ(sort->createMesh({vb.get(), nullptr}), mesh);
    EXPECT_EQ(mesh->getRefCount(), 2);
    sort->releaseMesh(mesh);
    sort->releaseMesh(mesh);
    sort->releaseMesh(nullptr);
    EXPECT_EQ(sort->getMeshCount(), 0);
}

// Covers three rules of the material list: descriptions compare independently of the order they
// were filled in, the list is sorted by identity and hashes, and sort indices are renewed on
// creation but not on removal.
TEST_P(GfxSortTest, MaterialListOrderRenumberingAndGaps) {
    // Constants set in another order describe the same material.
    KyGfxSortMaterialDesc ab, ba;
    ab.setConstantFloat("gA", 1.0f);
    ab.setConstantVector2("gB", KyVector2(2.0f, 3.0f));
    ab.setTexture("t1", KyGfxSortTextureType::Texture2D, "X");
    ab.setTexture("t0", KyGfxSortTextureType::Cube, "Y");
    ba.setTexture("t0", KyGfxSortTextureType::Cube, "Y");
    ba.setTexture("t1", KyGfxSortTextureType::Texture2D, "X");
    ba.setConstantVector2("gB", KyVector2(2.0f, 3.0f));
    ba.setConstantFloat("gA", 1.0f);
    KyGfxSortMaterial* shared = sort->createMaterial(pipelineA, ab);
    EXPECT_EQ(sort->createMaterial(pipelineA, ba), shared);
    // Gives back the extra reference from the second creation. One remains, and it is released
    // with the rest at the end.
    sort->releaseMaterial(shared);
    // An empty description always hashes to the basis.
    const KyGfxSortMaterialDesc empty;
    KyGfxSortMaterial* plainA = sort->createMaterial(pipelineA, empty);
    EXPECT_EQ(plainA->getConstantsHash(), 0x811c9dc5u);
    EXPECT_EQ(plainA->getTexturesHash(), 0x811c9dc5u);

    // Holds one owned reference per material, so the final loop releases each exactly once.
    std::vector<KyGfxSortMaterial*> made = {shared, plainA};
    for (int i = 0; i < 6; ++i) {
        // Alternates the pipelines and varies the tint so that new entries land at different
        // places in the sorted list instead of at one end.
        made.push_back(material(i % 2 ? pipelineA : pipelineB, float(i)));
        // Every creation numbers the whole list by position.
        for (int m = 0; m < sort->getMaterialCount(); ++m) EXPECT_EQ(sort->getMaterial(m)->getSortIndex(), m);
    }
    // Descending (pipeline identity, constants hash, textures hash).
    for (int m = 1; m < sort->getMaterialCount(); ++m) {
        const KyGfxSortMaterial* a = sort->getMaterial(m - 1);
        const KyGfxSortMaterial* b = sort->getMaterial(m);
        // Tuples compare field by field, so the constants hash matters only between materials of
        // one pipeline, and the textures hash only when the constants hashes are equal too.
        const auto key = [](const KyGfxSortMaterial* x) {
            return std::make_tuple(x->getPipelineState()->getSerial(), x->getConstantsHash(), x->getTexturesHash());
        };
        EXPECT_GT(key(a), key(b)) << m;
    }
    // Removal keeps the others' numbers, leaving a gap, until the next creation.
    KyGfxSortMaterial* removed = sort->getMaterial(2);
    std::vector<int> before;
    for (int m = 0; m < sort->getMaterialCount(); ++m)
        if (sort->getMaterial(m) != removed) before.push_back(sort->getMaterial(m)->getSortIndex());
    // With 8 materials the indices become 0, 1, 3, 4, 5, 6, 7. Commands already queued have the
    // old numbers in their keys, so leaving the others alone keeps those keys consistent with the
    // list.
    sort->releaseMaterial(removed);
    // Taken out of the list of owned references as well, or the final loop would release it a
    // second time.
    made.erase(std::find(made.begin(), made.end(), removed));
    std::vector<int> after;
    for (int m = 0; m < sort->getMaterialCount(); ++m) after.push_back(sort->getMaterial(m)->getSortIndex());
    EXPECT_EQ(after, before);
    EXPECT_EQ(after[2], 3);
    made.push_back(material(pipelineB, 99.0f));
    for (int m = 0; m < sort->getMaterialCount(); ++m) EXPECT_EQ(sort->getMaterial(m)->getSortIndex(), m);
    for (KyGfxSortMaterial* m : made) sort->releaseMaterial(m);
    EXPECT_EQ(sort->getMaterialCount(), 0);
}

// A frame without commands still presents, exactly once, no matter how often flush is called.
// Inline the present happens in submitFrame; with a render thread it waits for the flush that
// collects the frame.
TEST_P(GfxSortTest, AnEmptyFramePresentsAndFlushPresentsOnce) {
    sort->flush();  // nothing pending: nothing happens
    EXPECT_EQ(gfx->getPresentCount(), 0);
    sort->submitFrame();
    if (GetParam()) {
        EXPECT_TRUE(sort->isFramePending());
        EXPECT_EQ(gfx->getPresentCount(), 0);  // presented when collected
    } else {
        EXPECT_EQ(gfx->getPresentCount(), 1);
    }
    sort->flush();
    sort->flush();
    EXPECT_EQ(gfx->getPresentCount(), 1);
    EXPECT_FALSE(sort->isFramePending());
    EXPECT_TRUE(gfx->getDraws().empty());
    EXPECT_EQ(gfx->countCalls("preSubmitFrame"), 1u);
    // The device moved to the render thread and back.
    if (GetParam()) {
        // The main thread releases the device and the render thread acquires it, then the same
        // happens the other way round: two calls of each kind for one frame.
        EXPECT_EQ(gfx->countCalls("releaseThreadOwnership"), 2u);
        EXPECT_EQ(gfx->countCalls("acquireThreadOwnership"), 2u);
    }
}

// Camera, fog and light changes are queued commands too, sorted like the rest. The test checks
// their keys first and then the values that the walk leaves behind on the render side.
TEST_P(GfxSortTest, BuiltInCommandsKeyUnderBeginAndKeepTheKeyState) {
    sort->setViewportLayer(KyGfxSortViewportLayer::World);
    sort->setViewport(2);
    KyCamera camera;
    camera.setProjection(1.0f, 1.5f, 0.5f, 900.0f);
    sort->submitCamera(camera, 9);
    sort->setViewportLayer(KyGfxSortViewportLayer::HUD);
    sort->submitFogColor(KyColor{1, 2, 3, 4});
    const uint8_t ambient[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    uint8_t light[48];
    // The values 100 to 147 do not overlap the ambient bytes 10 to 17, so a mix-up of the two
    // blocks or a shifted copy would fail the comparison.
    for (int i = 0; i < 48; ++i) light[i] = uint8_t(100 + i);
    sort->submitLightState(ambient, light);

    const uint64_t viewport2 = 2ull << KyGfxSortKey::kViewportShift;
    const uint64_t hud = uint64_t(KyGfxSortViewportLayer::HUD) << KyGfxSortKey::kViewportLayerShift;
    ASSERT_EQ(sort->getSubmitEntryCount(), 3);
    EXPECT_EQ(sort->getSubmitKey(0), viewport2 | 9);
    // The fog command was queued while the HUD layer was set, but its key carries no layer bits,
    // only sequence 1. It therefore runs before the camera with sequence 9, and the light command,
    // which keeps the HUD bits, comes last.
    EXPECT_EQ(sort->getSubmitKey(1), viewport2 | 1);
    EXPECT_EQ(sort->getSubmitKey(2), viewport2 | hud);
    // Leaving the layer out of the fog key must not disturb the submitter's own state: the HUD
    // layer is still set for whatever is queued next.
    EXPECT_EQ(sort->getKeyState(), viewport2 | hud);
    EXPECT_EQ(sort->getViewport(), 2);

    drawFrame();
    EXPECT_FLOAT_EQ(sort->getRenderCamera().getFar(), 900.0f);
    EXPECT_EQ(sort->getRenderFogColor(), (KyColor{1, 2, 3, 4}));
    const KyGfxSortLightState& state = sort->getRenderLightState();
    // The light state starts with the 8 ambient bytes, followed directly by the 48 light bytes.
    EXPECT_EQ(std::memcmp(&state, ambient, 8), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&state) + 8, light, 48), 0);
    // The walk takes the viewport and reflection layer from the keys, so callbacks can ask for
    // them while the frame is drawn.
    EXPECT_EQ(sort->getRenderViewport(), 2);
    EXPECT_EQ(sort->getRenderReflectionLayer(), 0);
}

// The first block covers bytes 0 to 2. The second asks for 64-byte alignment, so it starts at
// offset 64 and the total becomes 64 + 8 = 72.
TEST_P(GfxSortTest, CommandDataIsAlignedAndSharedUntilTheNextAllocation) {
    auto* a = static_cast<uint8_t*>(sort->allocateCommandData(3, 1));
    a[0] = 1;
    auto* b = static_cast<uint8_t*>(sort->allocateCommandData(8, 64));
    EXPECT_EQ(sort->getSubmitMemorySize(), 64 + 8);
    EXPECT_EQ((b - a), 64);
    uint32_t id = 42;
    std::memcpy(b, &id, 4);
    sort->submitCommand(Type::Begin, 0, &drawIdCallback);
    sort->submitCommand(Type::Begin, 1, &drawIdCallback);  // the same block again
    EXPECT_EQ(drawFrame(), (std::vector<uint32_t>{42, 42}));
}

// Globals and material constants reach the program when a material is bound.
TEST_P(GfxSortTest, BindingAMaterialSetsItsConstantsAndTheGlobals) {
    KyTestProgram test;
    test.vertexHash = 0x9001;
    test.pixelHash = 0x9002;
    test.vertexBuffers = {64};
    // The last argument is the byte offset in the buffer, so the constants start at floats 0, 4
    // and 8 of the values read back below.
    test.constant("gTint", 0, 0, 0).constant("gTime", 0, 0, 16).constant("gNearFarPlanes", 0, 0, 32);
    KyShaderProgram* program = loadProgram(*gfx, test.bake());
    ASSERT_NE(program, nullptr);
    KyVertexDeclarationParams layout;
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
    KyPipelineState* pipeline = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
    // The pipeline is usable without these creation references, so they are dropped at once and
    // only the pipeline is left to release at the end.
    declaration->removeRef();
    program->removeRef();

    KyGfxSortMaterialDesc desc;
    desc.setConstantColor4("gTint", KyColor{255, 0, 51, 255});
    desc.setConstantFloat("gMissing", 1.0f);
    KyGfxSortMaterial* m = sort->createMaterial(pipeline, desc);
    // Names are looked up when the material is created. "gMissing" is not in the program, so it is
    // skipped without failing the creation, and a global that the program lacks resolves to null.
    EXPECT_EQ(m->getResolvedConstantCount(), 1);
    EXPECT_NE(m->getGlobalConstant(KyGfxSortMaterial::Time), nullptr);
    EXPECT_EQ(m->getGlobalConstant(KyGfxSortMaterial::ViewMatrix), nullptr);

    sort->tickDecision(0.25f);
    sort->tickDecision(0.5f);
    KyCamera camera;
    camera.setProjection(1.0f, 1.0f, 2.0f, 300.0f);
    // Queued under type Begin, the camera sorts before the opaque draw, so its planes are current
    // when the material is bound.
    sort->submitCamera(camera, 0);
    drawCmd(Type::Opaque, m, 0.5f, 1);
    gfx->clearRecording();
    sort->submitFrame();
    sort->tickDecision(1.0f);  // after the hand-over: not this frame's time
    sort->flush();
    const auto& draws = gfx->getDraws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].constants[0].size(), 1u);
    float values[12];
    std::memcpy(values, draws[0].constants[0][0].data(), sizeof(values));
    // The colour bytes arrive scaled by 1/255, so 51 becomes 0.2. The time is 0.25 + 0.5 = 0.75,
    // without the tick made after the hand-over, and the planes are the camera's 2 and 300.
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    EXPECT_FLOAT_EQ(values[1], 0.0f);
    EXPECT_FLOAT_EQ(values[2], 0.2f);
    EXPECT_FLOAT_EQ(values[4], 0.75f);
    EXPECT_FLOAT_EQ(values[8], 2.0f);
    EXPECT_FLOAT_EQ(values[9], 300.0f);
    sort->releaseMaterial(m);
    pipeline->removeRef();
}

// A frame drawing on the render thread while the main thread drops the last
// reference to a material it uses: the release waits for the frame, and a
// material still named by queued commands lives until they are drawn.
std::atomic<bool> g_gateOpen{false};
// Counts finished runs of slowCallback. Both variables are atomic because the render thread and
// the test thread use them at the same time.
std::atomic<int> g_slowDone{0};
void slowCallback(void*) {
    while (!g_gateOpen.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_slowDone.fetch_add(1);
}

TEST_P(GfxSortTest, ReleasingAMaterialInUseNeverFreesItUnderTheWalk) {
    // Inline, the callback runs inside submitFrame on this very thread, so the gate must already
    // be open or the test would wait for itself forever. With a render thread it starts closed to
    // hold the frame in flight.
    g_gateOpen = !GetParam();
    g_slowDone = 0;
    KyGfxSortMaterial* inFlight = material(pipelineA, 1.0f);
    // slowCallback ignores its data; the block is only there so the command is queued like the
    // others.
    withId(0);
    sort->submitDrawCommand(Type::Opaque, inFlight, nullptr, &slowCallback, 0.5f);
    sort->submitFrame();
    std::thread opener;
    if (GetParam()) {
        // Cannot race: the gate is still closed and the thread that opens it has not been started.
        EXPECT_EQ(g_slowDone.load(), 0);
        opener = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            g_gateOpen = true;
        });
    }
    sort->releaseMaterial(inFlight);  // waits for the frame
    // The callback counts itself only after the gate opens, so a value of 1 right after the
    // release shows that the release waited for it.
    EXPECT_EQ(g_slowDone.load(), 1);
    EXPECT_EQ(sort->getMaterialCount(), 0);
    // A std::thread that is still joinable when destroyed ends the program, so the join must be
    // reached. The checks above are EXPECT and not ASSERT for that to hold on failure as well.
    if (opener.joinable()) opener.join();

    // Queued, then released before the frame is submitted: drawn with its
    // pipeline all the same, then freed (the sanitizer build checks the rest).
    KyGfxSortMaterial* queued = material(pipelineB, 2.0f);
    drawCmd(Type::Opaque, queued, 0.5f, 7);
    sort->releaseMaterial(queued);
    // The material leaves the list at once although a queued command still names it. Leaving the
    // list and freeing the object are separate steps.
    EXPECT_EQ(sort->getMaterialCount(), 0);
    std::unique_ptr<KyVertexBuffer> vb(gfx->createVertexBuffer(64, 0));
    KyGfxSortMesh* mesh = sort->createMesh({vb.get(), nullptr});
    drawCmd(Type::Opaque, nullptr, 0.6f, 8, mesh);
    sort->releaseMesh(mesh);
    EXPECT_EQ(drawFrame(), (std::vector<uint32_t>{7, 8}));
    const auto& draws = gfx->getDraws();
    EXPECT_EQ(draws[0].pipelineState, pipelineB);
    EXPECT_EQ(draws[1].vertexBuffer, vb.get());
    // Later frames no longer name either.
    EXPECT_TRUE(drawFrame().empty());
}

// Walks a description through its limits. Constants and textures treat long names differently: a
// constant name that does not fit is refused, while sampler and asset names are cut and accepted.
TEST(KyGfxSortMaterialDesc, ConstantsStaySortedAndReplaceByName) {
    KyGfxSortMaterialDesc desc;
    EXPECT_EQ(desc.getConstantCount(), 0);
    EXPECT_EQ(desc.getTextureCount(), 0);
    EXPECT_TRUE(desc.setConstantFloat("gb", 1.0f));
    EXPECT_TRUE(desc.setConstantBool("ga", true));
    EXPECT_TRUE(desc.setConstantVector2("gc", KyVector2(1.0f, 2.0f)));
    EXPECT_TRUE(desc.setConstantColor3("gd", KyColor{255, 0, 0, 0}));
    const uint32_t before = desc.getConstantsHash();
    // Setting an existing name replaces its value in place: the hash changes but the count stays
    // at 4.
    EXPECT_TRUE(desc.setConstantFloat("gb", 3.0f));
    EXPECT_NE(desc.getConstantsHash(), before);
    ASSERT_EQ(desc.getConstantCount(), 4);
    EXPECT_STREQ(desc.getConstant(0).name, "ga");
    EXPECT_STREQ(desc.getConstant(1).name, "gb");
    EXPECT_EQ(desc.getConstant(3).type, KyGfxSortConstantType::Float3);
    float b;
    std::memcpy(&b, desc.getConstant(1).value, 4);
    EXPECT_FLOAT_EQ(b, 3.0f);
    // Limits: 31-character names, 16 constants, 8 textures, 63-character assets.
    EXPECT_FALSE(desc.setConstantFloat(std::string(32, 'n').c_str(), 1.0f));
    EXPECT_TRUE(desc.setConstantFloat(std::string(31, 'n').c_str(), 1.0f));
    // Fills up to 16 whatever the current count is: five constants exist here, so k0 to k10 are
    // added.
    for (int i = 0; desc.getConstantCount() < 16; ++i) desc.setConstantFloat(("k" + std::to_string(i)).c_str(), 0.0f);
    EXPECT_FALSE(desc.setConstantFloat("one more", 0.0f));
    EXPECT_TRUE(desc.setConstantFloat("ga", 0.0f));  // replacing still works when full
    EXPECT_TRUE(desc.setTexture("tex0", KyGfxSortTextureType::Texture2D, "Textures/Water"));
    EXPECT_TRUE(desc.setTexture("tex0", KyGfxSortTextureType::Cube, "Textures/Sky"));
    EXPECT_EQ(desc.getTextureCount(), 1);
    // Long names are cut: a 40-character sampler keeps its first 31, a 70-character asset its first 63.
    EXPECT_TRUE(desc.setTexture(std::string(40, 's').c_str(), KyGfxSortTextureType::Texture2D,
                                std::string(70, 'a').c_str()));
    ASSERT_NE(desc.findTexture(std::string(31, 's').c_str()), nullptr);
    EXPECT_EQ(std::string(desc.findTexture(std::string(31, 's').c_str())->asset), std::string(63, 'a'));
    EXPECT_EQ(desc.getTextureCount(), 2);
    // Bindings are kept in byte order of their sampler names, whatever the order they came in.
    EXPECT_TRUE(desc.setTexture("a", KyGfxSortTextureType::Texture2D, "x"));
    EXPECT_STREQ(desc.getTexture(0).sampler, "a");
    EXPECT_STREQ(desc.getTexture(1).sampler, std::string(31, 's').c_str());
    EXPECT_STREQ(desc.getTexture(2).sampler, "tex0");
    ASSERT_NE(desc.findTexture("tex0"), nullptr);
    EXPECT_STREQ(desc.findTexture("tex0")->asset, "Textures/Sky");
    EXPECT_EQ(desc.findTexture("tex9"), nullptr);
    // Adds t1 to t5 to the three textures already present, which gives the limit of 8.
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(desc.setTexture(("t" + std::to_string(i)).c_str(), KyGfxSortTextureType::Texture2D, "x"));
    EXPECT_EQ(desc.getTextureCount(), 8);
    EXPECT_FALSE(desc.setTexture("t8", KyGfxSortTextureType::Texture2D, "x"));
    for (int i = 1; i < 8; ++i)
        EXPECT_LT(std::strcmp(desc.getTexture(i - 1).sampler, desc.getTexture(i).sampler), 0) << i;
}

// Rebuilds the hashed bytes by hand. Any change to this byte layout changes every hash, and with
// it the order of the material list.
TEST(KyGfxSortMaterialDesc, HashesFollowTheRecordBytes) {
    KyGfxSortMaterialDesc desc;
    EXPECT_EQ(desc.getConstantsHash(), kFnv32Basis);
    desc.setConstantFloat("gA", 1.0f);
    desc.setTexture("s", KyGfxSortTextureType::Cube, "Sky");
    // The name goes in without its terminator, then the type in four bytes, then a value slot of
    // 16 bytes. A float fills only the first 4 of these, and the rest must be zero for equal
    // values to hash equally.
    uint8_t record[2 + 4 + 16] = {'g', 'A', 1, 0, 0, 0};  // name, type 1, value
    const float one = 1.0f;
    std::memcpy(record + 6, &one, 4);
    EXPECT_EQ(desc.getConstantsHash(), hashFnv32(record, sizeof(record), kFnv32Basis));
    const uint8_t binding[] = {'s', 1, 0, 0, 0, 'S', 'k', 'y'};
    EXPECT_EQ(desc.getTexturesHash(), hashFnv32(binding, sizeof(binding), kFnv32Basis));
}

// Round-trips a description and then feeds the reader damaged copies. Unlike the hashed bytes, the
// written form ends its strings with a zero byte, which the size calculation counts.
TEST(KyGfxSortMaterialDesc, WritesAndReadsBackAndRefusesBadData) {
    KyGfxSortMaterialDesc desc;
    desc.setConstantBool("gOn", true);
    desc.setConstantColor4("gColor", KyColor{0, 51, 102, 255});
    desc.setTexture("tex0", KyGfxSortTextureType::Texture2D, "Textures/Foam");
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    // "gOn" was set first but "gColor" is written first, since constants are stored sorted by
    // name. The total is 4 + 27 + 24 + 4 + 23 = 82 bytes.
    desc.write(writer);
    // u32 2, "gColor\0" u32 4 + 16, "gOn\0" u32 0 + 16, u32 1, "tex0\0" u32 0 "Textures/Foam\0".
    EXPECT_EQ(bytes.size(), 4 + (7 + 4 + 16) + (4 + 4 + 16) + 4 + (5 + 4 + 14));

    KyGfxSortMaterialDesc back;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(back.read(reader));
    EXPECT_EQ(back.getConstantsHash(), desc.getConstantsHash());
    EXPECT_EQ(back.getTexturesHash(), desc.getTexturesHash());

    // Every truncation fails and leaves the description empty.
    for (int size = 0; size < bytes.size(); ++size) {
        KyGfxSortMaterialDesc cut;
        // Starts from a non-empty description, so a count of 0 afterwards shows that the failed
        // read cleared it.
        cut.setConstantFloat("x", 1.0f);
        KyBinaryDataReader short_(bytes.data(), size);
        EXPECT_FALSE(cut.read(short_)) << size;
        EXPECT_EQ(cut.getConstantCount(), 0);
    }
    struct Bad {
        const char* what;
        int offset;
        uint32_t value;
    };
    // Each row overwrites one 32-bit field with a value out of range: a count above the limit of
    // 16 at byte 0, a constant type at byte 11 and a texture type at byte 64. The offsets follow
    // the layout given above, so they must change along with the description written here.
    const Bad bad[] = {
        {"constant count", 0, 17},
        {"constant type", 4 + 7, 5},
        {"texture type", 4 + 27 + 24 + 4 + 5, 2},
    };
    for (const Bad& b : bad) {
        // A fresh copy for each row keeps the damage to one field, so a refusal can be put down to
        // that field alone.
        KyArray<uint8_t> broken = bytes;
        std::memcpy(broken.data() + b.offset, &b.value, 4);
        KyGfxSortMaterialDesc out;
        KyBinaryDataReader r(broken.data(), broken.size());
        EXPECT_FALSE(out.read(r)) << b.what;
    }
}

}  // namespace
