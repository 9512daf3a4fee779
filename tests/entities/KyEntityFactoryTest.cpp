// The type list from the database and template assets, creation by name,
// and the database read from a file when no asset service supplies it.
#include "KyFactoryTestSupport.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {
// One entry of the type list as a test expects it, in the order the factory keeps.
struct Expected {
    const char* name;
    const char* category;
    const char* displayName;
};

// Order and count both matter. The ASSERT on the size leaves just this helper, which keeps the
// loop in range, while the calling test goes on.
void expectTypes(const KyEntityFactory& factory, const std::vector<Expected>& expected) {
    const auto& types = factory.getTypes();
    ASSERT_EQ(types.size(), expected.size());
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].name, expected[i].name) << i;
        EXPECT_EQ(types[i].category, expected[i].category) << i;
        EXPECT_EQ(types[i].displayName, expected[i].displayName) << i;
    }
}

// The position gives the tests a value to recognise template data by: y must read 2 after
// creation.
const char* kBarrel = R"({"RootEntity": {"type": "KyTestScriptEntity", "data": {
    "Components": {"KyScriptComponent": {"Position": {"X": 1, "Y": 2}}}}}})";

// A "Path" line sets the category for the lines after it, and a bare "Path" clears it. A line is
// split at its first bar, so "KyTestOtherScriptEntity|Other|More" shows as "Other|More". Without a
// bar the name is also the display name. Nine lines, three of them paths, give six types.
TEST(KyEntityFactory, CategoriesAndDisplayNames) {
    KyFactoryWorld w;
    w.listDatabase({"Path|Engine/Logic", "KyTestScriptEntity|Script", "KyTestLeaf", "Path", "KyTestContainer",
                    "Path|Game|Extra", "KyTestOtherScriptEntity|Other|More", "", "|Nameless"});
    w.start();
    expectTypes(*w.factory, {{"KyTestScriptEntity", "Engine/Logic", "Script"},
                             {"KyTestLeaf", "Engine/Logic", "KyTestLeaf"},
                             {"KyTestContainer", "", "KyTestContainer"},
                             {"KyTestOtherScriptEntity", "Game|Extra", "Other|More"},
                             {"", "Game|Extra", ""},
                             {"", "Game|Extra", "Nameless"}});
    EXPECT_EQ(w.assets.live, 0) << "the database asset is released after reading";
    // Both nameless lines are in the list above, but a lookup by the empty name finds neither.
    EXPECT_EQ(w.factory->findType(""), nullptr) << "nameless entries are never indexed";
    EXPECT_EQ(w.factory->createEntity(""), nullptr);
}

TEST(KyEntityFactory, CreationNeedsBothTheListingAndTheRegistration) {
    KyFactoryWorld w;
    w.listDatabase({"KyTestScriptEntity", "KyTestLeaf", "KyTestLeaf|Second"});
    w.start();
    EXPECT_EQ(w.factory->createEntity("KyTestScriptEntity"), nullptr) << "listed, not registered";
    // Registering attaches a creator to an entry that is already listed. The list must therefore
    // be loaded by start before any type is registered.
    w.factory->registerType<KyTestContainer>();  // registered, not listed: ignored
    EXPECT_EQ(w.factory->createEntity("KyTestContainer"), nullptr);
    EXPECT_EQ(w.factory->findType("KyTestContainer"), nullptr);

    w.registerTestTypes();
    KyEntity* e = w.factory->createEntity("KyTestScriptEntity");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isA<KyTestScriptEntity>());
    // The caller owns this single reference and has to release it.
    EXPECT_EQ(e->refCount, 1);
    e->removeRef();

    // A name listed twice: the later entry is the one created and registered.
    EXPECT_EQ(w.factory->findType("KyTestLeaf")->displayName, "Second");
    // Index 1 is the first KyTestLeaf line and index 2 the second. The name leads to the later
    // one, so the earlier entry stays in the list without a creator.
    EXPECT_EQ(w.factory->getTypes()[1].create, nullptr);
    EXPECT_NE(w.factory->getTypes()[2].create, nullptr);

    KyTestScriptEntity* typed = w.factory->createEntity<KyTestScriptEntity>();
    ASSERT_NE(typed, nullptr);
    typed->removeRef();
    EXPECT_EQ(w.factory->createEntity("KyNoSuchEntity"), nullptr);
}

// The name is "#" plus the asset's path. The folders go into the category under "Templates", and
// the last part is the display name: "Props/Big/Drum" becomes "Drum" in "Templates/Props/Big".
TEST(KyEntityFactory, TemplateTypesAreNamedAfterTheirAssets) {
    KyFactoryWorld w;
    w.listTemplate("Props/Barrel", kBarrel);
    w.listTemplate("Crate", kBarrel);
    w.listTemplate("Props/Big/Drum", kBarrel);
    w.listDatabase({"KyTestScriptEntity"});
    w.start();
    // Templates first (in the service's order), then the database lines.
    expectTypes(*w.factory, {{"#Crate", "Templates", "Crate"},
                             {"#Props/Barrel", "Templates/Props", "Barrel"},
                             {"#Props/Big/Drum", "Templates/Props/Big", "Drum"},
                             {"KyTestScriptEntity", "", "KyTestScriptEntity"}});
    // Template types have their creator from the start. Building one still needs its root type
    // registered, which is why registerTestTypes comes before createEntity.
    EXPECT_EQ(w.factory->findType("#Props/Barrel")->create, &KyEntityFactory::createTemplateEntity);

    w.registerTestTypes();
    KyEntity* barrel = w.factory->createEntity("#Props/Barrel");
    ASSERT_NE(barrel, nullptr);
    EXPECT_TRUE(barrel->isA<KyTestScriptEntity>());
    // The entity reports the template's name and not that of its class.
    EXPECT_EQ(barrel->getTypeName(), "#Props/Barrel");
    EXPECT_FLOAT_EQ(static_cast<KyTestScriptEntity*>(barrel)->script->getPosition().y, 2.0f);
    EXPECT_EQ(w.assets.live, 1) << "the instance keeps its template asset";
    barrel->removeRef();
    EXPECT_EQ(w.assets.live, 0);
}

// Creating the red barrel first creates the inner barrel, then applies the outer data over it. The
// width comes from the outer template and the position from the inner one. The type name is that
// of the outermost template.
TEST(KyEntityFactory, TemplatesBuildOnTemplates) {
    KyFactoryWorld w;
    w.listTemplate("Props/Barrel", kBarrel);
    w.listTemplate("Props/RedBarrel", R"({"RootEntity": {"type": "#Props/Barrel", "data": {
        "Components": {"KyScriptComponent": {"Properties": {"Width": 120}}}}}})");
    w.listDatabase({"KyTestScriptEntity"});
    w.start();
    w.registerTestTypes();
    auto* red = static_cast<KyTestScriptEntity*>(w.factory->createEntity("#Props/RedBarrel"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getTypeName(), "#Props/RedBarrel");
    EXPECT_EQ(red->script->getWidth(), 120);
    EXPECT_FLOAT_EQ(red->script->getPosition().x, 1.0f) << "the inner template's data stays";
    red->removeRef();
    // Both template assets, the outer and the inner, are released with the entity.
    EXPECT_EQ(w.assets.live, 0);
}

// The cases are a root type without a creator, an asset without a root, a template that is its own
// root, two templates that are each other's root, a name that is not listed, and a bare "#". A
// loop of roots has no class to build in the end, so it yields null.
TEST(KyEntityFactory, TemplatesThatCannotBeBuiltLeakNothing) {
    KyFactoryWorld w;
    w.listTemplate("Broken", R"({"RootEntity": {"type": "KyUnregistered", "data": {}}})");
    w.listTemplate("NoRoot", R"({"Other": 1})");
    w.listTemplate("Loop", R"({"RootEntity": {"type": "#Loop", "data": {}}})");
    w.listTemplate("PingA", R"({"RootEntity": {"type": "#PingB", "data": {}}})");
    w.listTemplate("PingB", R"({"RootEntity": {"type": "#PingA", "data": {}}})");
    // Listed but not registered, so "#Broken" passes the lookup and fails when its root is
    // created.
    w.listDatabase({"KyUnregistered"});
    w.start();
    for (const char* name : {"#Broken", "#NoRoot", "#Loop", "#PingA", "#Missing", "#"}) {
        EXPECT_EQ(w.factory->createEntity(name), nullptr) << name;
        EXPECT_EQ(w.assets.live, 0) << name << ": its template asset must be released";
    }
    // Shows that assets were really loaded and given back. Without it, a factory that never loaded
    // one would pass the checks in the loop.
    EXPECT_GT(w.assets.releases, 0);
}

TEST(KyEntityFactory, TemplatesHoldingInstancesOfThemselvesStop) {
    // A template whose children are instances of itself (directly or through
    // another template) must end instead of nesting until the stack runs out.
    KyFactoryWorld w;
    w.listTemplate("Nest", R"({"RootEntity": {"type": "KyTestContainer", "data": {
        "ChildEntities": [{"type": "#Nest", "name": "Inner", "data": {}}]}}})");
    w.listTemplate("Outer", R"({"RootEntity": {"type": "KyTestContainer", "data": {
        "ChildEntities": [{"type": "#Middle", "name": "M", "data": {}}]}}})");
    w.listTemplate("Middle", R"({"RootEntity": {"type": "KyTestContainer", "data": {
        "ChildEntities": [{"type": "#Outer", "name": "O", "data": {}}]}}})");
    w.listDatabase({"KyTestContainer"});
    w.start();
    w.registerTestTypes();
    // "#Nest" contains itself directly, "#Outer" by way of "#Middle". Unlike the loops of roots,
    // these have a real container at the top, so an entity is returned and just the nesting is cut
    // off.
    for (const char* name : {"#Nest", "#Outer"}) {
        KyEntity* e = w.factory->createEntity(name);
        ASSERT_NE(e, nullptr) << name;
        int depth = 0;
        // Each template holds one child, so following the first child measures the whole depth. At
        // least one level must be built and at most 32.
        for (const KyEntity* c = e; !c->getChildren().empty(); c = c->getChildren().front()) ++depth;
        EXPECT_GT(depth, 0) << name;
        EXPECT_LE(depth, 32) << name;
        e->removeRef();
        EXPECT_EQ(w.assets.live, 0) << name;
    }
}

// No database is listed before start. The missing asset does not stop the templates from being
// added.
TEST(KyEntityFactory, MissingDatabaseLeavesOnlyTemplates) {
    KyFactoryWorld w;
    w.listTemplate("Crate", kBarrel);
    w.start();
    ASSERT_EQ(w.factory->getTypes().size(), 1u);
    EXPECT_EQ(w.factory->getTypes()[0].name, "#Crate");
}

// Starting the factory sets the hook by which entity code creates entities by name. Release must
// clear it, or the hook would still lead to a factory that is gone.
TEST(KyEntityFactory, InstalledAsTheEntityModelsCreator) {
    KyFactoryWorld w;
    w.listDatabase({"KyTestScriptEntity"});
    w.start();
    w.registerTestTypes();
    ASSERT_NE(KyEntity::hooks().createEntity, nullptr);
    KyEntity* e = KyEntity::hooks().createEntity("KyTestScriptEntity");
    ASSERT_NE(e, nullptr);
    e->removeRef();
    w.factory->release();
    EXPECT_EQ(KyEntity::hooks().createEntity, nullptr);
}

// Gives the tests a file component with a root folder chosen by the derived class. The work is
// done in SetUp because a virtual call in the base constructor would not reach the derived root().
class KyEntityFactoryFile : public ::testing::Test {
protected:
    void SetUp() override {
        file.create();
        // A fatal failure in SetUp makes googletest skip the test body.
        ASSERT_TRUE(file->init(root(), ""));
    }
    void TearDown() override {
        file.reset();
    }
    virtual std::string root() = 0;
    KyScopedComponent<KyPosixFile> file;
};

class KyShippedDatabase : public KyEntityFactoryFile {
    std::string root() override { return std::string(KY_SOURCE_DIR) + "/data/"; }
};

// The content shipped in data/: every type of the program, engine types
// first, read from the JSON file while no asset service is present.
TEST_F(KyShippedDatabase, ListsEveryProgramType) {
    KyFactoryWorld w;
    // KyFactoryWorld comes with an asset service, so it is taken away before init, which then
    // reads the database from the file. For the same reason create and init are called directly
    // here.
    KyAssetServiceIF::setInstance(nullptr);
    w.factory.create();
    ASSERT_TRUE(w.factory->init());
    const auto& types = w.factory->getTypes();
    // The count and the indices below are tied to the shipped file, so adding, removing or moving
    // a type there means changing them too.
    ASSERT_EQ(types.size(), 360u);
    EXPECT_EQ(types.front().name, "KyPlayAnimationEntity");
    EXPECT_EQ(types.front().category, "Engine");
    EXPECT_EQ(types[137].name, "KyCloseMessageBoxEntity");
    EXPECT_EQ(types[138].name, "KySwapSkyBoxEntity");
    EXPECT_EQ(types[138].category, "Game");
    EXPECT_EQ(types.back().name, "KyMenuOverviewEntity");
    EXPECT_NE(w.factory->findType("KyBoatEntity"), nullptr);
}

class KyBadDatabaseFile : public KyEntityFactoryFile {
protected:
    std::string root() override {
        // The process id keeps test runs at the same time out of each other's folders. The path is
        // stored because TearDown needs it to delete the folder.
        dir = std::filesystem::temp_directory_path() / ("kyfactory-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Data/DBs");
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before a test can read it. The content is valid JSON but an object instead of
        // the expected array.
        std::ofstream(dir / "Data/DBs/EntityFactoryDB.json") << R"({"not": "an array"})";
        return dir.string() + "/";
    }
    void TearDown() override {
        // The file component is shut down before the folder it is rooted in is deleted.
        KyEntityFactoryFile::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(KyBadDatabaseFile, IsRefusedWithoutTypes) {
    KyFactoryWorld w;
    w.factory.create();
    // Success here does not mean that types were found, so the list itself has to be checked.
    EXPECT_TRUE(w.factory->init());
    EXPECT_TRUE(w.factory->getTypes().empty());
}
}  // namespace
