#pragma once
// Scene-lit content on the recording device: the model shader with materials
// "Default", "Lit" (scene lighting, receives shadows), "LitNoShadows" and
// "LitNoCast" (casts no shadow); static models "Hull" (the tiny hull, not
// lit), "LitHull", "NoCastHull", "Mixed" (the tiny hull whose top face is
// lit and the rest not, one shared mesh) and "Stack" (two lit tiny hulls,
// one 2 m above the other, as root parts). Levels are built from project
// JSON text with the light and static model entities.
#include "Ky3dDrawManager.h"
#include "KyAmbientLightEntity.h"
#include "KyContainerEntity.h"
#include "KyDirectionalLightEntity.h"
#include "KyDynamicLightEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonReader.h"
#include "KyLightManager.h"
#include "KyModelContentFixture.h"
#include "KyStaticModelEntity.h"

#include <fstream>
#include <iterator>

class KyLitSceneFixture : public testing::Test, protected KyModelContent {
protected:
    void SetUp() override {
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        drawManager.create();
        lights.create();
        startContent();
        ASSERT_FALSE(HasFatalFailure());
        util.create();
        ASSERT_TRUE(util->init());
        entities.create();
        entities->init();
        database = parse(R"(["KyContainerEntity", "KyAmbientLightEntity", "KyDirectionalLightEntity",
                              "KyDynamicLightEntity", "KyStaticModelEntity"])");
        entities->addDatabaseLines(database->getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<KyAmbientLightEntity>();
        entities->registerType<KyDirectionalLightEntity>();
        entities->registerType<KyDynamicLightEntity>();
        entities->registerType<KyStaticModelEntity>();
    }
    void TearDown() override {
        for (KyEntity* root : roots) {
            root->preRelease();
            root->removeRef();
        }
        roots.clear();
        entities.reset();
        util.reset();
        stop();
        lights.reset();
        drawManager.reset();
        sort.reset();
        m_gfx.reset();
    }

    static std::unique_ptr<KyFastContainerData> parse(const std::string& text) {
        KyJsonContainer doc;
        KyJsonReader reader;
        EXPECT_TRUE(reader.loadFromString(doc, text)) << reader.getErrorText();
        return std::make_unique<KyFastContainerData>(doc);
    }

    // A container root named "Root" holding `children` (a JSON array of
    // child entity records), loaded and finished with `baked` (may be null).
    KyEntity* buildLevel(const std::string& children, const KyBakedData* baked = nullptr) {
        auto data = parse(R"({"ChildEntities": )" + children + "}");
        KyEntity* root = entities->createEntity("KyContainerEntity");
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        root->setName("Root");
        root->load(data->getRoot());
        root->finishLoad(baked, 0x811c9dc5u);
        roots.push_back(root);
        levelData.push_back(std::move(data));
        return root;
    }

    static KyEntity* child(KyEntity* root, const char* name) {
        for (KyEntity* c : root->getChildren())
            if (c->getName() == name) return c;
        return nullptr;
    }

    // One record: a static model entity of `model` at (x, y, z).
    static std::string prop(const char* name, const char* model, float x, float y, float z, bool casts = true) {
        char text[512];
        std::snprintf(text, sizeof text,
                      R"({"type": "KyStaticModelEntity", "name": "%s", "data": {"Components": {
                           "Ky3dDrawStaticModelComponent": {"Properties": {"Model Asset": "%s",
                                                                           "Cast Baked Shadow": %s}},
                           "KyTransformComponent": {"Properties": {"Position": {"X": %g, "Y": %g, "Z": %g}}}}}})",
                      name, model, casts ? "true" : "false", x, y, z);
        return text;
    }
    // The default sun at height 100 shining straight down.
    static std::string sunOverhead() {
        return R"({"type": "KyDirectionalLightEntity", "name": "Sun", "data": {"Components": {
                    "KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": 100}}}}}})";
    }

    std::unique_ptr<KyNullGfx> m_gfx;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyScopedComponent<KyLightManager> lights;
    KyScopedComponent<KyGfxUtil> util;
    KyScopedComponent<KyEntityFactory> entities;
    std::unique_ptr<KyFastContainerData> database;
    std::vector<std::unique_ptr<KyFastContainerData>> levelData;
    std::vector<KyEntity*> roots;

private:
    void startContent() {
        char pattern[] = "/tmp/kylitsceneXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        for (const char* f : {"Data/Shaders/Model.json", "Data/Shaders/Glsl/Model.vert", "Data/Shaders/Glsl/Model.frag",
                              "Data/Models/TinyHull.json"}) {
            std::filesystem::create_directories(std::filesystem::path(m_root + f).parent_path());
            std::filesystem::copy_file(std::filesystem::path(KY_SOURCE_DIR) / "data" / f, m_root + f);
        }
        for (const char* f : {"MixedHull.json", "StackedHulls.json"})
            std::filesystem::copy_file(std::filesystem::path(KY_SOURCE_DIR) / "tests/data/models" / f,
                                       std::filesystem::path(m_root) / "Data/Models" / f);
        write("GameInfo.json", R"js({"Package": {"Assets": "Data/AssetLists/Assets.json"}})js");
        write("Data/AssetLists/Assets.json", R"js({"KyMaterialAsset": "Data/AssetLists/Materials.json",
                                                   "KyStaticModelAsset": "Data/AssetLists/StaticModels.json"})js");
        write("Data/AssetLists/Materials.json", R"js({
          "Default": {"File": "Data/Shaders/Model.json"},
          "Lit": {"File": "Data/Shaders/Model.json", "SceneLighting": true, "ReceiveShadows": true},
          "LitNoShadows": {"File": "Data/Shaders/Model.json", "SceneLighting": true},
          "LitNoCast": {"File": "Data/Shaders/Model.json", "SceneLighting": true, "ReceiveShadows": true,
                        "CastShadows": false}})js");
        write("Data/AssetLists/StaticModels.json", R"js({
          "Hull": {"File": "Data/Models/TinyHull.json", "Hull": "Default"},
          "LitHull": {"File": "Data/Models/TinyHull.json", "Hull": "Lit"},
          "NoCastHull": {"File": "Data/Models/TinyHull.json", "Hull": "LitNoCast"},
          "Mixed": {"File": "Data/Models/MixedHull.json", "Top": "Lit", "Rest": "Default"},
          "Stack": {"File": "Data/Models/StackedHulls.json", "Hull": "Lit"}})js");
        m_file.create();
        m_file->init(m_root, "");
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerModelTypes, "Full"));
    }

};
