// Projects: the baked project asset (container, name, blob table, asset
// lists), the live project built from it, and the sandbox logic sample run
// from the built content package.
#include "KyReadRest.h"
#include "KyAssetFactory.h"
#include "KyBakedData.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyBooleanEntity.h"
#include "KyContainerEntity.h"
#include "KyCounterEntity.h"
#include "KyDelayEntity.h"
#include "KyEntitiesRegistration.h"
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyFakeSys.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyRand.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"
#include "KyTemplateAsset.h"
#include "KyTickManager.h"
#include "KyTickUntil.h"
#include "KyTypeRegistry.h"
#include "KyWorkspaceAsset.h"
#include "KyAssetBakeParams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {
// sceneComplexity is a plain function pointer and cannot carry state, so a test picks the asset
// level through this global.
int32_t g_projectTestComplexity = 0;
int32_t projectTestComplexity() { return g_projectTestComplexity; }

KyJsonContainer parseProjectJson(const char* text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    // A parse error is reported with the reader's text but does not stop the test; the document is
    // returned either way.
    EXPECT_TRUE(reader.loadFromString(doc, text)) << reader.getErrorText();
    return doc;
}

// Bakes the way the project bake lays its data out and loads the result.
bool loadProjectBytes(KyProjectAsset& asset, const KyJsonContainer& project, const char* name,
                      const KyBakedData& baked, KyArray<uint8_t>* out = nullptr) {
    // The order is the format: container block, name with its zero byte, then blob table. The
    // writer appends to this same array, so bytes pushed by hand and those from save() follow one
    // another.
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    const KyFastContainerData data(project);
    for (int32_t i = 0; i < data.getBlock().size(); ++i) bytes.push_back(data.getBlock()[i]);
    for (const char* c = name; *c; ++c) bytes.push_back(uint8_t(*c));
    // The zero byte marks where the name ends and the blob table begins.
    bytes.push_back(0);
    baked.save(writer);
    // Copied before loading, so the caller has the bytes even when the load fails.
    if (out) *out = bytes;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    return asset.load(reader);
}

// Gives each test an entity factory that knows the real entity types, and a repository in which
// initialised projects are registered. Both are global components, so a test must not create its
// own.
class KyProjectTest : public testing::Test {
protected:
    void SetUp() override {
        KyProjectAsset::sceneComplexity = &projectTestComplexity;
        g_projectTestComplexity = 0;
        entities.create();
        entities->init();
        std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Data/DBs/EntityFactoryDB.json", std::ios::binary);
        const std::string text = kyReadRest(in);
        // Kept as a member so that the database lines outlive the factory: TearDown resets the
        // factory before the members are destroyed.
        typeLines = std::make_unique<KyFastContainerData>(parseProjectJson(text.c_str()));
        entities->addDatabaseLines(typeLines->getRoot());
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        for (const auto& t : registry.getEntityTypes()) entities->registerCreateFunction(t.name.c_str(), t.create);
        repository.create();
        repository->init();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp. The complexity hook and the entity hooks are
        // shared by the whole process and must be cleared, or they would leak into the next test.
        repository.reset();
        entities.reset();
        KyProjectAsset::sceneComplexity = nullptr;
        KyEntity::hooks() = {};
    }

    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyEntityRepository> repository;
    std::unique_ptr<KyFastContainerData> typeLines;
};
}  // namespace

TEST_F(KyProjectTest, RootTypeDefaultsToAContainerAndAnUnknownTypeBuildsNothing) {
    // An empty type, no type, and no root entity at all must give the same result.
    for (const char* text : {R"({"RootEntity": {"type": "", "data": {}}})", R"({"RootEntity": {"data": {}}})", "{}"}) {
        KyProject project;
        const KyFastContainerData data(parseProjectJson(text));
        ASSERT_TRUE(project.createRootEntity(data.getRoot(), "Level", nullptr)) << text;
        ASSERT_NE(project.getRootEntity(), nullptr);
        EXPECT_TRUE(project.getRootEntity()->isA<KyContainerEntity>()) << text;
        EXPECT_EQ(project.getName(), "Level");
    }
    // A failed rebuild is not rolled back: the old root and the old name are both dropped. Callers
    // must check the result before they use the root again.
    KyProject project;
    const KyFastContainerData ok(parseProjectJson(R"({"RootEntity": {"type": ""}})"));
    ASSERT_TRUE(project.createRootEntity(ok.getRoot(), "Old", nullptr));
    const KyFastContainerData bad(parseProjectJson(R"({"RootEntity": {"type": "NoSuchEntity"}})"));
    EXPECT_FALSE(project.createRootEntity(bad.getRoot(), "New", nullptr));
    EXPECT_EQ(project.getRootEntity(), nullptr);  // the old tree is gone too
    EXPECT_EQ(project.getName(), "");
    project.initialize();  // an empty project ignores its lifecycle
    project.release();
}

TEST_F(KyProjectTest, InitialiseAndReleaseRunOncePerCycle) {
    KyProject project;
    const KyFastContainerData data(parseProjectJson(R"({"RootEntity": {"type": "", "data": {}}})"));
    ASSERT_TRUE(project.createRootEntity(data.getRoot(), "Menu", nullptr));
    // The pointer stays good through all the cycles below, since initialize and release do not
    // rebuild the tree.
    KyEntity* root = project.getRootEntity();
    project.initialize();
    EXPECT_TRUE(root->hasFlag(KyEntity::kFlagPostLoaded));
    EXPECT_TRUE(repository->hasProject("Menu"));
    // A repeated initialize or release must do nothing, while a released project can be
    // initialised again. The repository entry follows these calls.
    project.initialize();
    project.release();
    EXPECT_FALSE(root->hasFlag(KyEntity::kFlagPostLoaded));
    EXPECT_FALSE(repository->hasProject("Menu"));
    project.release();
    project.initialize();
    EXPECT_TRUE(repository->hasProject("Menu"));
    project.release();
}

TEST_F(KyProjectTest, BakedAssetKeepsNameBlobsAndListsAssetsPerLevel) {
    // The outer array holds one list per complexity level. Each group in a list is a type followed
    // by its asset names, so level 0 counts 2 + 1 + 0 = 3 assets; a type without names adds
    // nothing.
    KyJsonContainer project = parseProjectJson(R"({"RootEntity": {"type": ""}, "Extra": 5,
        "AssetData": [[["KyTextureAsset", "A", "B"], ["KyDBAsset", "C"], ["KyOnlyType"]], [["KyDBAsset", 7]]]})");
    // Keys are hexadecimal, with or without 0x. Three entries are dropped: "zz" is no number, "30"
    // has no object as its value, and "31" has no data. The two left hold the same three bytes.
    KyJsonContainer blobs = parseProjectJson(R"({"1f": {"Base64": "AQID"}, "0x2A": {"Base64": "AQID"},
        "zz": {"Base64": "AQID"}, "30": 4, "31": {"Base64": ""}})");
    KyBakedData baked;
    baked.build(blobs);
    EXPECT_EQ(baked.size(), 2);
    EXPECT_EQ(baked.getStoreSize(), 3);  // identical blobs stored once
    KyProjectAsset asset;
    KyArray<uint8_t> bytes;
    ASSERT_TRUE(loadProjectBytes(asset, project, "Harbour", baked, &bytes));
    EXPECT_EQ(asset.getName(), "Harbour");
    int extra = 0;
    EXPECT_TRUE(asset.getRoot()["Extra"].getValue(extra));
    EXPECT_EQ(extra, 5);
    // Starts as an empty reader; find() sets it to the bytes of the blob.
    KyBinaryDataReader blob(nullptr, 0);
    ASSERT_TRUE(asset.getBakedData().find(0x2a, blob));
    EXPECT_EQ(blob.remaining(), 3);
    EXPECT_EQ(asset.getBakedData().getEntry(0x1f)->offset, asset.getBakedData().getEntry(0x2a)->offset);

    EXPECT_EQ(asset.getAssetCount(), 3);
    // The index runs on across the groups, so 2 is the first name of the second group. An index
    // out of range, above or below, leaves both output arguments untouched, which the "-" values
    // show.
    const struct {
        int index;
        const char* type;
        const char* name;
    } cases[] = {{0, "KyTextureAsset", "A"}, {1, "KyTextureAsset", "B"}, {2, "KyDBAsset", "C"},
                 {3, "-", "-"}, {-1, "-", "-"}};
    for (const auto& c : cases) {
        const char* type = "-";
        const char* name = "-";
        asset.getAsset(c.index, type, name);
        EXPECT_STREQ(type, c.type) << c.index;
        EXPECT_STREQ(name, c.name) << c.index;
    }
    // Level 1 has one entry whose name is the number 7. Level 2 lies past the end of the list and
    // so counts no assets.
    g_projectTestComplexity = 1;
    const char* type = "-";
    const char* name = "-";
    asset.getAsset(0, type, name);
    EXPECT_STREQ(name, "");  // a name that is not text reads as ""
    g_projectTestComplexity = 2;
    EXPECT_EQ(asset.getAssetCount(), 0);

    // Every truncation of the baked bytes fails to load instead of reading past them.
    for (int32_t cut = 0; cut < bytes.size(); ++cut) {
        KyProjectAsset damaged;
        KyBinaryDataReader reader(bytes.data(), cut);
        EXPECT_FALSE(damaged.load(reader)) << cut;
    }
}

TEST_F(KyProjectTest, ProjectAssetsBlobsReachTheirEntitiesThroughTheLiveProject) {
    // A project built from the asset holds its tree after the asset is gone.
    KyProjectAsset* asset = new KyProjectAsset();
    KyJsonContainer project = parseProjectJson(
        R"({"RootEntity": {"type": "", "data": {"ChildEntities": [{"type": "KyContainerEntity", "name": "Child", "data": {}}]}}})");
    ASSERT_TRUE(loadProjectBytes(*asset, project, "Bay", KyBakedData()));
    KyProject live;
    ASSERT_TRUE(live.load(asset));
    delete asset;
    ASSERT_NE(live.getRootEntity(), nullptr);
    EXPECT_EQ(live.getName(), "Bay");
    // The root takes the project's name, so paths start with "Bay".
    EXPECT_NE(live.getRootEntity()->findEntity("Bay/Child"), nullptr);
}

TEST_F(KyProjectTest, LogicSampleRunsFromTheContentPackage) {
    // Components the sample needs come first: the file component is pointed at the built content
    // directory before the asset factory's init, which then comes up packaged.
    KyFakeSys sys;
    KyScopedComponent<KyPosixFile> file;
    file.create();
    file->init(std::string(KY_BINARY_DIR) + "/content/", "");
    KyScopedComponent<KyTickManager> tm;
    tm.create();
    tm->init();
    tm->setMaxStep(1.0f / 15.0f);
    KyScopedComponent<KyStorageManager> storage;
    storage.create();
    KyAssetFactory* factory = KyAssetFactory::create();
    ASSERT_TRUE(factory->init(nullptr, "Full"));
    ASSERT_TRUE(factory->isPackaged());
    // A fixed seed gives each run the same random numbers.
    KyRand::global().reseed(8);

    auto* asset = factory->createAsset<KyProjectAsset>("Sandbox/LogicSample");
    ASSERT_NE(asset, nullptr);
    // Shows that the project came out of the package and was not baked from its sources.
    EXPECT_EQ(factory->getLoadCounts().package, 1);
    // The program creates the asset factory before the entity factory, which
    // then offers every template; here the fixture's entity factory came first.
    for (const std::string& name : factory->getAssetNames<KyTemplateAsset>()) entities->addTemplateType(name);
    KyEntity* flag = entities->createEntity("#Sandbox/Flag");  // the packaged sample template
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->isA<KyBooleanEntity>());
    EXPECT_EQ(flag->getTypeName(), "#Sandbox/Flag");
    // createEntity hands its caller a reference, which has to be given back.
    flag->removeRef();
    KyProject* project = new KyProject();
    ASSERT_TRUE(project->load(asset));
    // The live project holds its own tree after load, so the asset can go before the run starts.
    factory->releaseAsset(asset);
    EXPECT_EQ(project->getName(), "LogicSample");

    KyEntity* root = project->getRootEntity();
    // static_cast checks nothing, and the assert below only catches a missing entity. These types
    // and paths must be kept in step with the sample. Paths start with "Root" here, not with the
    // project's name.
    auto* done = static_cast<KyBooleanEntity*>(root->findEntity("Root/Done"));
    auto* laps = static_cast<KyCounterEntity*>(root->findEntity("Root/Logic/Laps"));
    auto* wait = static_cast<KyDelayEntity*>(root->findEntity("Root/Logic/Wait"));
    ASSERT_TRUE(done && laps && wait);
    project->initialize();  // "OnProjectInitialized" starts the run
    EXPECT_EQ(wait->getPendingCount(), 1);
    project->initialize();  // sent once: no second start
    EXPECT_EQ(wait->getPendingCount(), 1);
    // Stops at the condition or at the limit of 200, so the value is checked again afterwards to
    // tell a finished run from one that ran out.
    tickUntil(sys, tm, [&] { return done->getValue(); }, 200);
    EXPECT_TRUE(done->getValue());
    EXPECT_EQ(laps->getCount(), 3);
    project->release();
    EXPECT_FALSE(repository->hasProject("LogicSample"));
    // Entities and projects are reference counted: an object made with new is let go with
    // removeRef, not with delete.
    project->removeRef();

    // The factory is no scoped component, so the test shuts it down itself, in this order, once
    // the project and the asset are gone.
    factory->preRelease();
    factory->release();
    factory->resetInstance();
    delete factory;
}

// A workspace bakes its projects with their companions' asset lists into one
// container and their blobs into one table; a project builds from it by name,
// and a name it does not hold builds an empty container.
TEST_F(KyProjectTest, WorkspaceHoldsItsProjectsAndOneBlobTable) {
    char pattern[] = "/tmp/kyworkspaceXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    std::filesystem::create_directories(root + "Levels");
    auto write = [&](const std::string& file, const char* text) { std::ofstream(root + file) << text; };
    write("Levels/Bay.kyprj", R"({"RootEntity": {"type": "", "data": {"ChildEntities": [
        {"type": "KyContainerEntity", "name": "Pier", "data": {}}]}}})");
    // The companion carries the project's file name plus ".baked", and brings the asset lists and
    // the blobs.
    write("Levels/Bay.kyprj.baked", R"({"AssetData": [[["KyDBAsset", "A", "B"]]], "BakedData": {"11": {"Base64": "AQID"}}})");
    write("Levels/Cove.kyprj", R"({"RootEntity": {"type": "KyContainerEntity"}})");
    write("Levels/Cove.kyprj.baked", R"({"AssetData": [[["KyDBAsset", "C"]]], "BakedData": {"22": {"Base64": "BAU="}}})");
    write("Levels/Lone.kyprj", R"({"RootEntity": {}})");  // no companion: no error
    write("Both.kywsp", R"({"KyWorkspace": ["Levels/Bay.kyprj", "Levels/Cove.kyprj", "Levels/Lone.kyprj"]})");
    write("Empty.kywsp", R"({})");
    // Unlike a missing companion, a missing project makes the whole bake fail.
    write("Broken.kywsp", R"({"KyWorkspace": ["Levels/Missing.kyprj"]})");
    KyScopedComponent<KyPosixFile> file;
    file.create();
    // From here on file names are relative to the temporary root, in the workspace lists as well
    // as in the "File" value below.
    file->init(root, "");

    // Returns false when either the bake or the load fails. The output is handed out before the
    // load, for the truncation loop at the end.
    auto bakeAndLoad = [](const char* name, KyWorkspaceAsset& asset, KyArray<uint8_t>* out = nullptr) {
        KyAssetBakeParams params("Steam", "", "");
        KyJsonContainer data;
        data["File"].putValue(name);
        if (!KyWorkspaceAsset::bake(data, params)) return false;
        if (out) *out = params.output;
        KyBinaryDataReader reader(params.output.begin(), params.output.size());
        return asset.load(reader);
    };
    KyWorkspaceAsset both;
    KyArray<uint8_t> bytes;
    ASSERT_TRUE(bakeAndLoad("Both.kywsp", both, &bytes));
    // A project without a companion and a name the workspace does not hold both count as zero
    // assets, so the count does not tell them apart.
    EXPECT_EQ(both.getAssetCount("Bay"), 2);
    EXPECT_EQ(both.getAssetCount("Cove"), 1);
    EXPECT_EQ(both.getAssetCount("Lone"), 0);
    EXPECT_EQ(both.getAssetCount("Nowhere"), 0);
    const char* type = "-";
    const char* name = "-";
    both.getAsset("Cove", 0, type, name);
    EXPECT_STREQ(name, "C");
    KyBinaryDataReader blob(nullptr, 0);
    // 0x11 comes from Bay and 0x22 from Cove, and both are found in the one shared table.
    EXPECT_TRUE(both.getBakedData().find(0x11, blob));
    EXPECT_TRUE(both.getBakedData().find(0x22, blob));

    KyProject bay, nowhere;
    ASSERT_TRUE(bay.loadFromWorkspace(&both, "Bay"));
    EXPECT_EQ(bay.getName(), "Bay");
    EXPECT_NE(bay.getRootEntity()->findEntity("Bay/Pier"), nullptr);
    // An unknown name still loads successfully, so the return value does not tell a caller that
    // the project is missing.
    ASSERT_TRUE(nowhere.loadFromWorkspace(&both, "Nowhere"));
    EXPECT_TRUE(nowhere.getRootEntity()->isA<KyContainerEntity>());

    // A workspace that lists no projects is valid and has a null root. The object for the failing
    // cases can be used twice, because neither bake gets as far as loading it.
    KyWorkspaceAsset empty, broken;
    ASSERT_TRUE(bakeAndLoad("Empty.kywsp", empty));
    EXPECT_EQ(empty.getWorkspaceRoot().getType(), KyJsonContainer::kNull);
    EXPECT_FALSE(bakeAndLoad("Broken.kywsp", broken));
    EXPECT_FALSE(bakeAndLoad("None.kywsp", broken));

    // As with a single project, each shorter prefix of the baked bytes must be refused, from empty
    // input up to one byte short.
    for (int32_t cut = 0; cut < bytes.size(); ++cut) {
        KyWorkspaceAsset damaged;
        KyBinaryDataReader reader(bytes.data(), cut);
        EXPECT_FALSE(damaged.load(reader)) << cut;
    }
    std::filesystem::remove_all(root);
}
