// The flat course's scene-lit props, from data/: baking the level writes
// vertex colours for the deck and the canopy over it (not for the unlit
// hull), the canopy hiding the sun from part of the deck; loading the level
// with those blobs hands them to the instances, and the recording device
// shows them as the second stream of the lit parts' draws.
#include "KyReadRest.h"
#include "Ky3dDrawManager.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "KyAmbientLightEntity.h"
#include "KyBakedData.h"
#include "KyBinaryDataWriter.h"
#include "KyCamera.h"
#include "KyDirectionalLightEntity.h"
#include "KyDynamicLightEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyJsonReader.h"
#include "KyLightManager.h"
#include "KyModelContentFixture.h"
#include "KyOnProjectInitializedEntity.h"
#include "KyScriptGroupEntity.h"
#include "KyStaticModelEntity.h"
#include "KyTestContentRoot.h"
#include "KyVertexBuffer.h"
#include "KyVertexColorComponent.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// Reads from the source tree's data folder, not from the fixture's content root. Problems are
// reported with EXPECT, since a function with a result can't use ASSERT, and the caller still gets
// an object.
std::unique_ptr<KyFastContainerData> readSourceJson(const char* path) {
    std::ifstream in(std::filesystem::path(KY_SOURCE_DIR) / "data" / path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path << ": " << reader.getErrorText();
    return std::make_unique<KyFastContainerData>(doc);
}

// The level bake: every component's blob under its key.
void bakeLevel(KyEntity* entity, KyBakedData& baked) {
    for (KyComponent* c : entity->getComponents()) {
        KyArray<uint8_t> out;
        KyBinaryDataWriter writer(&out);
        // A component that returns false has nothing to store, and its buffer is dropped. The key
        // hashes the class name on top of the entity's long name hash, so components of one class
        // on different entities get separate entries.
        if (c->onBake(writer))
            baked.add(hashFnv32(c->getClassName(), entity->getLongNameHash()), out.data(), out.size());
    }
    // The whole subtree goes into the same store, each entity before its children.
    for (KyEntity* child : entity->getChildren()) bakeLevel(child, baked);
}

// Looks at direct children and not deeper; the result is null when no name matches, so callers
// check it.
KyEntity* childNamed(KyEntity* root, const char* name) {
    for (KyEntity* c : root->getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

class KyFlatCourseLightingTest : public testing::Test {
protected:
    // Device, sorter and managers come up before the entities that use them, and the entity types
    // are registered last, before loadCourse creates any. An ASSERT that fails here ends the setup
    // at that point.
    void SetUp() override {
        gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(gfx->init(nullptr));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        drawManager.create();
        lights.create();
        ASSERT_FALSE(content.path().empty());
        file.create();
        file->init(content.path(), "");
        factory.create();
        ASSERT_TRUE(factory->init(&KyModelContent::registerModelTypes, "Full"));
        util.create();
        ASSERT_TRUE(util->init());
        entities.create();
        entities->init();
        // Held in a member so that it outlives this function, as entities is given its root.
        database = readSourceJson("Data/DBs/EntityFactoryDB.json");
        entities->addDatabaseLines(database->getRoot());
        entities->registerCreateFunction("KyScriptGroupEntity", &KyScriptGroupEntity::create);
        entities->registerCreateFunction("KyOnProjectInitializedEntity",
                                         [](const char*) { return KyOnProjectInitializedEntity::create(); });
        entities->registerType<KyAmbientLightEntity>();
        entities->registerType<KyDirectionalLightEntity>();
        entities->registerType<KyDynamicLightEntity>();
        entities->registerType<KyStaticModelEntity>();
        project = readSourceJson("Projects/Sandbox/FlatCourse.kyprj");
    }
    // Entities are released while the managers still exist, then the services go in the exact
    // reverse of the order in SetUp.
    void TearDown() override {
        for (KyEntity* root : roots) {
            root->preRelease();
            root->removeRef();
        }
        roots.clear();
        entities.reset();
        util.reset();
        factory.reset();
        file.reset();
        lights.reset();
        drawManager.reset();
        sort.reset();
        gfx.reset();
    }
    // Builds a new copy of the level on each call, with baked blobs or, given null, without. Every
    // finished root is put in roots, so TearDown releases it and the tests must not.
    KyEntity* loadCourse(const KyBakedData* baked) {
        const KyFastContainer data = project->getRoot()["RootEntity"];
        KyEntity* root = entities->createEntity(data["type"].asCString());
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        // Both loads use the same name and the same number in finishLoad, so blob keys made from
        // the first copy fit the second.
        root->setName("Root");
        root->load(data["data"]);
        root->finishLoad(baked, 0x811c9dc5u);
        roots.push_back(root);
        return root;
    }
    static KyVertexColorComponent* colorsOf(KyEntity* e) { return e->getComponent<KyVertexColorComponent>(); }

    std::unique_ptr<KyNullGfx> gfx;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyScopedComponent<KyLightManager> lights;
    KyTestContentRoot content{"kyflatlit", {{"KyMaterialAsset", "Materials.json", "Data/Shaders"},
                                            {"KyStaticModelAsset", "StaticModels.json", "Data/Models"}}};
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxUtil> util;
    KyScopedComponent<KyEntityFactory> entities;
    std::unique_ptr<KyFastContainerData> database;
    std::unique_ptr<KyFastContainerData> project;
    std::vector<KyEntity*> roots;
};
}  // namespace

TEST_F(KyFlatCourseLightingTest, BakedColoursOfTheLitPropsReachTheirDrawsAsTheSecondStream) {
    // This copy has no blobs and serves as the source of the bake.
    KyEntity* level = loadCourse(nullptr);
    ASSERT_NE(level, nullptr);
    KyBakedData baked;
    bakeLevel(level, baked);
    KyEntity* deck = childNamed(level, "Deck");
    KyEntity* canopy = childNamed(level, "Canopy");
    KyEntity* hull = childNamed(level, "Hull");
    ASSERT_TRUE(deck && canopy && hull);
    // Built the same way as in bakeLevel; any difference would make the lookup miss.
    const uint32_t deckKey = hashFnv32("KyVertexColorComponent", deck->getLongNameHash());
    const uint32_t canopyKey = hashFnv32("KyVertexColorComponent", canopy->getLongNameHash());
    EXPECT_TRUE(baked.contains(deckKey));
    EXPECT_TRUE(baked.contains(canopyKey));
    EXPECT_FALSE(baked.contains(hashFnv32("KyVertexColorComponent", hull->getLongNameHash()))) << "not scene-lit";
    // Exactly the two colour blobs, so no other component of the level adds one.
    EXPECT_EQ(baked.size(), 2);

    // The canopy hides the sun from part of the deck; nothing hides the
    // canopy's top; the lamp (off, but baked all the same) reaches the deck.
    auto count = [](const KyVertexBuffer* b, auto pred) {
        // Steps through the buffer four bytes at a time, one colour per vertex, and counts those
        // that satisfy pred.
        int n = 0;
        for (uint32_t i = 0; i < b->getSize(); i += 4) n += pred(b->getCpuData() + i) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(colorsOf(deck)->getBufferCount(0), 1);
    // Points into the first level, which stays alive until TearDown, so it can still be compared
    // after the second load.
    const KyVertexBuffer* deckColors = colorsOf(deck)->getBuffer(0, 0);
    // Byte 3 carries the sun's share, so zero means a vertex in shadow.
    const int shaded = count(deckColors, [](const uint8_t* c) { return c[3] == 0; });
    EXPECT_GT(shaded, 0);
    // Size / 4 is the number of vertices, so size / 8 is half of them.
    EXPECT_LT(shaded, int(deckColors->getSize() / 8)) << "well under half of the deck";
    // Byte 0 shows the lamp's light, baked although the lamp is off.
    EXPECT_GT(count(deckColors, [](const uint8_t* c) { return c[0] > 0; }), 0);
    ASSERT_EQ(colorsOf(canopy)->getBufferCount(0), 1);

    // Loaded again with the blobs, as a baked project loads.
    KyEntity* again = loadCourse(&baked);
    ASSERT_NE(again, nullptr);
    // Called for this copy alone; the count further down expects two coloured draws, not four.
    again->postLoad();
    KyEntity* lit[2] = {childNamed(again, "Deck"), childNamed(again, "Canopy")};
    for (KyEntity* e : lit) {
        KyStaticModelInstance& instance = e->getComponent<Ky3dDrawStaticModelComponent>()->getInstance();
        ASSERT_EQ(instance.slots[0].vertexColorCount, 1) << e->getName();
        // The instance must point at the component's own buffer, not at a copy, because the draws
        // are matched by address later.
        EXPECT_EQ(instance.slots[0].vertexColors[0], colorsOf(e)->getBuffer(0, 0));
    }
    // The loaded bytes must equal the baked ones, so nothing is lost or recalculated on the way
    // through the store.
    EXPECT_EQ(std::memcmp(colorsOf(lit[0])->getBuffer(0, 0)->getCpuData(), deckColors->getCpuData(),
                          deckColors->getSize()),
              0);

    KyCamera camera;
    camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(KyVector3(0, -30, 8), KyVector3(0, 4, 0), KyVector3(0, 0, 1));
    gfx->clearRecording();
    // Viewport, reflection layer and viewport layer are state of the sorter, set before the camera
    // and the draws are submitted.
    sort->setViewport(0);
    sort->setReflectionLayer(1);
    sort->setViewportLayer(KyGfxSortViewportLayer::World);
    sort->submitCamera(camera, 0);
    drawManager->draw(KyGfxDrawParams(camera));
    sort->submitFrame();
    // The recording is read after both submitFrame and flush, once the queued work has reached the
    // device.
    sort->flush();
    std::vector<KyVertexBuffer*> streams;
    int plain = 0;
    // Separates the draws with a colour stream from those without; a draw of another kind is left
    // out of both counts.
    for (const KyNullGfx::Draw& d : gfx->getDraws()) {
        if (d.kind == KyGfxDevice::DrawKind::DrawIndexedWithColors) streams.push_back(d.colorBuffer);
        if (d.kind == KyGfxDevice::DrawKind::DrawIndexed) ++plain;
    }
    ASSERT_EQ(streams.size(), 2u) << "the deck and the canopy";
    EXPECT_GE(plain, 1) << "the hull draws without colours";
    // Searches by address, so the order of the two draws doesn't matter.
    for (KyEntity* e : lit)
        EXPECT_NE(std::find(streams.begin(), streams.end(), colorsOf(e)->getBuffer(0, 0)), streams.end())
            << e->getName();
    const KyVertexBuffer* drawnDeck = colorsOf(lit[0])->getBuffer(0, 0);
    // The same number of shadowed vertices as in the bake, now counted in the buffer that was
    // drawn.
    EXPECT_EQ(count(drawnDeck, [](const uint8_t* c) { return c[3] == 0; }), shaded);
}
