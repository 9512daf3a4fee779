// The vertex colour component: what a bake lights and writes, its baked
// block read back (the ultra list by complexity, the shared buffer for empty
// entries, damaged blocks), and the hand-over to the model instances, which
// draw scene-lit parts with the colours as their second stream.
#include "Ky3dDrawStaticModelComponent.h"
#include "KyBakedData.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCamera.h"
#include "KyGfxScene.h"
#include "KyGfxStaticScene.h"
#include "KyGfxDrawParams.h"
#include "KyHash.h"
#include "KyLitSceneFixture.h"
#include "KyVertexBuffer.h"
#include "KyVertexColorComponent.h"

#include <cstring>

namespace {
class KyVertexColorComponentTest : public KyLitSceneFixture {
protected:
    static KyVertexColorComponent* colorsOf(KyEntity* e) { return e->getComponent<KyVertexColorComponent>(); }
    static KyStaticModelInstance& instanceOf(KyEntity* e) {
        return e->getComponent<Ky3dDrawStaticModelComponent>()->getInstance();
    }
    // The 4-byte colour of vertex v in buffer 0 of list 0.
    static const uint8_t* colorAt(KyEntity* e, int v) {
        return colorsOf(e)->getBuffer(0, 0)->getCpuData() + size_t(v) * 4;
    }
    struct Vertex {
        int index;
        KyVector3 position;
        KyVector3 normal;
        bool top() const { return normal.z > 0.5f; }
    };
    // The vertices of mesh 0 of the main scene as the bake reads them.
    static std::vector<Vertex> vertices(KyEntity* e) {
        std::vector<Vertex> out;
        const KyGfxSceneMesh& mesh = instanceOf(e).slots[0].scene->getMeshes()[0];
        const uint8_t* data = mesh.vertexBuffer->getCpuData();
        for (uint32_t v = 0; v < mesh.vertexBuffer->getSize() / uint32_t(mesh.stride); ++v) {
            Vertex x{int(v), {}, {}};
            std::memcpy(&x.position.x, data + v * uint32_t(mesh.stride), 12);
            int16_t n[3];
            std::memcpy(n, data + v * uint32_t(mesh.stride) + 12, 6);
            x.normal = KyVector3(n[0], n[1], n[2]) / 32767.0f;
            out.push_back(x);
        }
        return out;
    }
    // Bakes one entity's component; the bytes it wrote (empty for none).
    static std::vector<uint8_t> bake(KyEntity* e) {
        KyArray<uint8_t> out;
        KyBinaryDataWriter writer(&out);
        const bool wrote = colorsOf(e)->onBake(writer);
        EXPECT_EQ(wrote, out.size() > 0);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    }
    static void load(KyEntity* e, const std::vector<uint8_t>& bytes) {
        KyBinaryDataReader reader(bytes.data(), int32_t(bytes.size()));
        colorsOf(e)->onLoadBaked(reader);
        colorsOf(e)->onLoadFinished();
    }
    // A block of five lists; each list is its buffers' sizes, filled with 7s.
    static std::vector<uint8_t> block(const std::vector<std::vector<uint32_t>>& lists) {
        std::vector<uint8_t> b;
        auto u32 = [&b](uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        };
        for (const auto& list : lists) {
            u32(uint32_t(list.size()));
            for (uint32_t size : list) {
                u32(size);
                b.insert(b.end(), size, uint8_t(7));
            }
        }
        return b;
    }
};
}  // namespace

TEST_F(KyVertexColorComponentTest, ModelWithoutSceneLightingBakesNothing) {
    KyEntity* level = buildLevel("[" + sunOverhead() + "," + prop("Plain", "Hull", 0, 0, 0) + "]");
    ASSERT_NE(level, nullptr);
    KyEntity* plain = child(level, "Plain");
    EXPECT_TRUE(bake(plain).empty());
    for (int i = 0; i < KyVertexColorComponent::kListCount; ++i) EXPECT_EQ(colorsOf(plain)->getBufferCount(i), 0);
    EXPECT_EQ(instanceOf(plain).slots[0].vertexColorCount, 0);
}

TEST_F(KyVertexColorComponentTest, UnlitPartsKeepWhiteAndLitVerticesGetLightAndSun) {
    // A lamp exactly at the top face's corner vertex 16 (-1, -2, 0.5) of the
    // mixed hull, pointing down: half strength there (0.5 -> 128), nothing
    // at the other corners, 1.5 m or more away.
    KyEntity* level = buildLevel("[" + sunOverhead() + "," + prop("Mixed", "Mixed", 0, 0, 0) + "," + R"(
      {"type": "KyDynamicLightEntity", "name": "Lamp", "data": {
         "Properties": {"Diffuse Color": {"R": 255, "G": 0, "B": 255, "A": 255}, "Factor": 0.5,
                        "Falloff Range Min": 0.5, "Falloff Range Max": 1.0, "Cone Angle": 90},
         "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": -1, "Y": -2, "Z": 0.5},
                                                                "Rotation": {"X": -90, "Y": 0, "Z": 0}}}}}}])");
    ASSERT_NE(level, nullptr);
    KyDynamicLight& lamp = static_cast<KyDynamicLightEntity*>(child(level, "Lamp"))->getLight();
    ASSERT_NEAR(lamp.direction.z, -1.0f, 1e-5f) << "the lamp points down";
    lamp.direction = KyVector3(0, 0, -1);  // exactly, for an exact half
    lamp.update();
    ASSERT_EQ(lamp.getRecord().diffuseColor.x, 0.5f);

    KyEntity* mixed = child(level, "Mixed");
    const std::vector<uint8_t> bytes = bake(mixed);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(colorsOf(mixed)->getBufferCount(0), 1) << "one shared mesh";
    ASSERT_EQ(colorsOf(mixed)->getBuffer(0, 0)->getSize(), 24u * 4u);
    int corners = 0;
    for (const Vertex& v : vertices(mixed)) {
        const uint8_t* c = colorAt(mixed, v.index);
        if (!v.top()) {
            EXPECT_EQ(std::memcmp(c, "\xff\xff\xff\xff", 4), 0) << "unlit vertex " << v.index;
        } else if (distance(v.position, KyVector3(-1, -2, 0.5f)) < 1e-6f) {
            ++corners;
            EXPECT_EQ(c[0], 128);
            EXPECT_EQ(c[1], 0);
            EXPECT_EQ(c[2], 128);
            EXPECT_EQ(c[3], 255) << "the sun reaches the top";
        } else {
            EXPECT_EQ(c[0], 0) << v.index;
            EXPECT_EQ(c[3], 255) << v.index;
        }
    }
    EXPECT_EQ(corners, 1);
    // Lists 1 to 4 have no scene; the main slot holds the buffer.
    for (int i = 1; i < KyVertexColorComponent::kListCount; ++i) EXPECT_EQ(colorsOf(mixed)->getBufferCount(i), 0);
    EXPECT_EQ(instanceOf(mixed).slots[0].vertexColorCount, 1);
    EXPECT_EQ(instanceOf(mixed).slots[0].vertexColors[0], colorsOf(mixed)->getBuffer(0, 0));
    // Format: five lists, list 0 of one 96-byte buffer.
    ASSERT_EQ(bytes.size(), 4u + 4u + 96u + 4u * 4u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 96);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, colorAt(mixed, 0), 96), 0);

    // Cleared: nothing handed over any more.
    colorsOf(mixed)->onClearBaked();
    EXPECT_EQ(colorsOf(mixed)->getBufferCount(0), 0);
    EXPECT_EQ(instanceOf(mixed).slots[0].vertexColorCount, 0);
}

TEST_F(KyVertexColorComponentTest, SelfShadowOnlyWithTheModelsOwnCastBakedShadow) {
    // Two stacked boxes in one model: the sun overhead; the upper box hides
    // the lower box's top (vertices 16..19) only when the model itself casts.
    KyEntity* level = buildLevel("[" + sunOverhead() + "," + prop("Casting", "Stack", 0, 0, 0) + "," +
                                 prop("NotCasting", "Stack", 50, 0, 0, false) + "]");
    ASSERT_NE(level, nullptr);
    KyEntity* casting = child(level, "Casting");
    KyEntity* notCasting = child(level, "NotCasting");
    ASSERT_FALSE(bake(casting).empty());
    ASSERT_FALSE(bake(notCasting).empty());
    int lowerTops = 0;
    for (const Vertex& v : vertices(casting)) {
        const uint8_t casts = colorAt(casting, v.index)[3], free = colorAt(notCasting, v.index)[3];
        EXPECT_EQ(free, 255) << v.index;
        if (v.top() && v.position.z < 1.0f) {
            ++lowerTops;
            EXPECT_EQ(casts, 0) << "lower top under the upper box " << v.index;
        } else if (v.top() || v.normal.z < -0.5f) {
            EXPECT_EQ(casts, 255) << "the upper top and the bottoms see the sun " << v.index;
        }
    }
    EXPECT_EQ(lowerTops, 4);
}

TEST_F(KyVertexColorComponentTest, BakedShadowFromAnotherCasterAndTheRoundTripToTheDrawnStream) {
    // A roof twice the deck's size over it (the scale counts for casters).
    KyEntity* level = buildLevel("[" + sunOverhead() + "," + prop("Deck", "LitHull", 0, 0, 0) + "," + R"(
      {"type": "KyStaticModelEntity", "name": "Roof", "data": {"Components": {
         "Ky3dDrawStaticModelComponent": {"Properties": {"Model Asset": "Hull"}},
         "KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": 4},
                                                 "Scale": {"X": 2, "Y": 2, "Z": 1}}}}}}])");
    ASSERT_NE(level, nullptr);
    KyEntity* deck = child(level, "Deck");
    const std::vector<uint8_t> bytes = bake(deck);
    ASSERT_FALSE(bytes.empty());
    int topIndex = -1;
    for (const Vertex& v : vertices(deck)) {
        EXPECT_EQ(colorAt(deck, v.index)[3], v.normal.z < -0.5f ? 255 : 0) << "only the bottom sees the sun " << v.index;
        if (v.top()) topIndex = v.index;
    }
    ASSERT_GE(topIndex, 0);

    // As a project loads: the blob under the component's key, read in the
    // finish-load walk before the components finish.
    KyBakedData baked;
    baked.add(hashFnv32("KyVertexColorComponent", deck->getLongNameHash()), bytes.data(), int32_t(bytes.size()));
    KyEntity* again = buildLevel("[" + sunOverhead() + "," + prop("Deck", "LitHull", 0, 0, 0) + "]", &baked);
    ASSERT_NE(again, nullptr);
    KyEntity* loaded = child(again, "Deck");
    ASSERT_EQ(colorsOf(loaded)->getBufferCount(0), 1);
    EXPECT_EQ(std::memcmp(colorAt(loaded, 0), colorAt(deck, 0), 96), 0);
    KyStaticModelInstance& instance = instanceOf(loaded);
    ASSERT_EQ(instance.slots[0].vertexColorCount, 1);

    // Drawn: the scene-lit part's draw binds the baked buffer as stream 1;
    // a part without baked colours gets the shared black stream.
    loaded->postLoad();
    KyCamera camera;
    camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(KyVector3(0, -20, 5), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    auto drawFrame = [&]() {
        m_gfx->clearRecording();
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        drawManager->draw(KyGfxDrawParams(camera));
        sort->submitFrame();
        sort->flush();
    };
    drawFrame();
    std::vector<const KyNullGfx::Draw*> lit;
    for (const KyNullGfx::Draw& d : m_gfx->getDraws())
        if (d.kind == KyGfxDevice::DrawKind::DrawIndexedWithColors) lit.push_back(&d);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0]->colorBuffer, colorsOf(loaded)->getBuffer(0, 0));
    EXPECT_EQ(lit[0]->colorBuffer->getCpuData()[topIndex * 4 + 3], 0) << "alpha 0 where the roof hid the sun";

    colorsOf(loaded)->onClearBaked();
    drawFrame();
    lit.clear();
    for (const KyNullGfx::Draw& d : m_gfx->getDraws())
        if (d.kind == KyGfxDevice::DrawKind::DrawIndexedWithColors) lit.push_back(&d);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0]->colorBuffer, util->getDefaultVertexColors());
}

TEST_F(KyVertexColorComponentTest, LoadingTheUltraListTheSharedBufferAndRefusedOrDamagedData) {
    KyEntity* level = buildLevel("[" + prop("Hull", "LitHull", 0, 0, 0) + "]");
    ASSERT_NE(level, nullptr);
    KyEntity* hull = child(level, "Hull");
    KyVertexColorComponent* colors = colorsOf(hull);

    // The ultra list only at complexity 2; its data is skipped otherwise.
    const std::vector<uint8_t> withUltra = block({{96}, {}, {}, {}, {8, 0}});
    for (int complexity : {0, 1, 2}) {
        util->modelComplexity = complexity;
        load(hull, withUltra);
        EXPECT_EQ(colors->getBufferCount(0), 1) << complexity;
        EXPECT_EQ(colors->getBufferCount(4), complexity == 2 ? 2 : 0) << complexity;
    }
    util->modelComplexity = 1;

    // A size of 0 is the shared black buffer.
    load(hull, block({{0}, {}, {}, {}, {}}));
    ASSERT_EQ(colors->getBufferCount(0), 1);
    EXPECT_EQ(colors->getBuffer(0, 0), util->getDefaultVertexColors());

    // A buffer that does not fit the mesh is refused by the instance.
    load(hull, block({{8}, {}, {}, {}, {}}));
    EXPECT_EQ(colors->getBufferCount(0), 1);
    EXPECT_EQ(instanceOf(hull).slots[0].vertexColorCount, 0);
    load(hull, block({{96}, {}, {}, {}, {}}));
    EXPECT_EQ(instanceOf(hull).slots[0].vertexColorCount, 1);
    EXPECT_EQ(instanceOf(hull).slots[0].vertexColors[0]->getCpuData()[5], 7);

    // Short or inconsistent blocks leave everything empty.
    std::vector<uint8_t> good = block({{96}, {4}, {}, {}, {}});
    for (size_t cut : {good.size() - 1, size_t(50), size_t(3), size_t(0)}) {
        load(hull, std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
        for (int i = 0; i < KyVertexColorComponent::kListCount; ++i) EXPECT_EQ(colors->getBufferCount(i), 0) << cut;
        EXPECT_EQ(instanceOf(hull).slots[0].vertexColorCount, 0);
    }
    std::vector<uint8_t> huge = good;
    huge[0] = 0xff;
    huge[3] = 0x7f;
    load(hull, huge);
    EXPECT_EQ(colors->getBufferCount(0), 0);
}
