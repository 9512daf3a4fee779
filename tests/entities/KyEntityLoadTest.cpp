// Whole trees from project data: the JSON text and its baked form load the
// same tree, saving writes back only what differs, template instances save
// only their overrides.
#include "KyBakedData.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyHash.h"
#include "KyParams.h"

#include "KyEntityTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
// Loads one fixture project by two routes, JSON converted in memory and a baked block written to
// bytes and read back, and holds both to the same expectations. SetUp lists the barrel template
// with the asset service, because a child of type "#Props/Barrel" is created from that asset while
// its parent loads. The load helpers keep the container data in the fixture and return a root that
// the test must give up with removeRef. The later tests save such a tree and look into the JSON,
// load the result again to compare, or pack an entity into parameters.
class KyEntityLoad : public ::testing::Test {
protected:
    void SetUp() override {
        world.assets.list("KyTemplateAsset", "Props/Barrel", parseJson(readTestFile("barrel.kytpl")));
        project = parseJson(readTestFile("level.kyprj"));
    }

    // The converted data goes into a fixture member, so it stays alive after the call; a second
    // call replaces it. Inside this method baked means the blobs passed in and hides the fixture
    // member of that name.
    KyEntity* loadFromJson(const KyBakedData* baked = nullptr) {
        json = std::make_unique<KyFastContainerData>(project);
        return loadTree("KyTestContainer", "Level", json->getRoot()["RootEntity"]["data"], baked);
    }

    // The project as a baked block read back from bytes, as a file would be.
    KyEntity* loadFromBakedBytes() {
        KyArray<uint8_t> bytes;
        KyBinaryDataWriter writer(&bytes);
        EXPECT_TRUE(KyFastContainerWriter::write(project, writer));
        baked = std::make_unique<KyFastContainerData>();
        EXPECT_TRUE(baked->load(bytes.data(), bytes.size()));
        return loadTree("KyTestContainer", "Level", baked->getRoot()["RootEntity"]["data"]);
    }

    std::vector<std::string> childNames(const KyEntity* e) {
        std::vector<std::string> names;
        for (const KyEntity* c : e->getChildren()) names.push_back(c->getName());
        return names;
    }

    // Declared first, so it is built before the data members and destroyed after them.
    KyTestWorld world;
    KyJsonContainer project;
    std::unique_ptr<KyFastContainerData> json, baked;
};

// Shared by the JSON and the baked test. A failing ASSERT_ leaves just this function, so the
// caller goes on and still releases its root.
void expectLevel(KyEntity* root) {
    // Containers first in byte order, then the others; skipped elements: an
    // unknown type, a missing type, a name that is not text.
    std::vector<std::string> names;
    for (const KyEntity* c : root->getChildren()) names.push_back(c->getName());
    // Barrel sorts with the containers because its template's root is one, whatever its "#" type
    // name says.
    EXPECT_EQ(names, (std::vector<std::string>{"Barrel", "Boats", "Boat1", "Buoy"}));

    EXPECT_EQ(static_cast<KyTestContainer*>(root)->weight, 10.0f);
    auto* boat = static_cast<KyTestLeaf*>(root->findChild("Boat1"));
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->speed, 12.5f);
    EXPECT_FLOAT_EQ(boat->heading, 1.5707964f);  // degrees in data, radians held
    EXPECT_EQ(boat->label, "red");
    EXPECT_EQ(boat->count, 3);                    // missing: the default
    EXPECT_EQ(boat->test->strength, 4.0f);
    EXPECT_EQ(boat->getLongNameHash(), hashFnv32("Level/Boat1"));

    auto* nested = static_cast<KyTestLeaf*>(root->findEntity("Level/Boats/Boat1"));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->count, 5);
    EXPECT_EQ(nested->getLongNameHash(), hashFnv32("Level/Boats/Boat1"));
    // The hash stored by finishLoad must equal one computed afresh from the names.
    EXPECT_EQ(nested->getLongNameHash(), nested->hashLongName());

    auto* lid = static_cast<KyTestLeaf*>(root->findEntity("Level/Barrel/Lid"));
    auto* body = static_cast<KyTestLeaf*>(root->findEntity("Level/Barrel/Body"));
    ASSERT_NE(lid, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(lid->speed, 9.0f);  // the instance's override
    EXPECT_EQ(body->count, 8);    // the template's value
    EXPECT_EQ(root->findChild("Barrel")->getTypeName(), "#Props/Barrel");
    // 50 comes from the template: this same instance saves with null Properties, so it has no
    // Weight of its own.
    EXPECT_EQ(static_cast<KyTestContainer*>(root->findChild("Barrel"))->weight, 50.0f);

    // The child's world position under the root at (10, 0, 0) turned 90° about Z.
    const KyVector3 p = boat->getTransform()->getWorldPosition();
    // Boat1 sits at local (1, 0, 0). The quarter turn about Z takes that to (0, 1, 0), and adding
    // the root's (10, 0, 0) gives (10, 1, 0). The rotation rounds, hence the tolerance.
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}
}  // namespace

TEST_F(KyEntityLoad, JsonProjectLoadsTheWholeTree) {
    KyEntity* root = loadFromJson();
    expectLevel(root);
    root->removeRef();
    EXPECT_EQ(world.assets.live, 0);  // the instance released its template
}

TEST_F(KyEntityLoad, BakedBlockLoadsTheSameTree) {
    KyEntity* root = loadFromBakedBytes();
    expectLevel(root);
    root->removeRef();
}

TEST_F(KyEntityLoad, BakedBlobsGoToTheirKeys) {
    KyBakedData blobs;
    // Three different values, so a blob delivered to the wrong object shows up in the checks.
    const int32_t componentValue = 77, entityValue = 55, otherValue = 11;
    // An entity's blob is keyed by the hash of its long name; a component's key adds its class
    // name with no separator in between. The 4 is the size of the int32_t in bytes.
    blobs.add(hashFnv32("Level/Boat1KyTestComponent"), &componentValue, 4);
    blobs.add(hashFnv32("Level/Boat1"), &entityValue, 4);
    blobs.add(hashFnv32("Level/Boats/Boat1KyTestComponent"), &otherValue, 4);
    KyEntity* root = loadFromJson(&blobs);
    auto* boat = static_cast<KyTestLeaf*>(root->findChild("Boat1"));
    EXPECT_EQ(boat->test->bakedValue, 77);
    EXPECT_EQ(boat->bakedValue, 55);
    EXPECT_EQ(boat->test->loadFinishedCalls, 1);
    auto* nested = static_cast<KyTestLeaf*>(root->findEntity("Level/Boats/Boat1"));
    EXPECT_EQ(nested->test->bakedValue, 11);
    // Only the component of this boat was given a blob, so the entity's own value stays at its
    // initial 0.
    EXPECT_EQ(nested->bakedValue, 0);
    auto* buoy = static_cast<KyTestLeaf*>(root->findChild("Buoy"));
    EXPECT_EQ(buoy->test->bakedValue, 0);
    EXPECT_EQ(buoy->test->loadFinishedCalls, 1);  // no blob, still finished
    root->removeRef();
}

TEST_F(KyEntityLoad, SavingWritesOnlyWhatDiffers) {
    KyEntity* root = loadFromJson();
    KyJsonContainer saved;
    root->save(saved);

    EXPECT_EQ(saved["Properties"]["Weight"].asFloat(), 10.0f);
    const KyJsonContainer& children = saved["ChildEntities"];
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(children[0]["name"].asString(), "Barrel");
    EXPECT_EQ(children[0]["type"].asString(), "#Props/Barrel");
    EXPECT_EQ(children[2]["type"].asString(), "KyTestLeaf");

    const KyJsonContainer& boat = children[2]["data"];
    // Speed 12.5, Heading 90 and Label "red" differ from the defaults and are written; Count is
    // still 3 and is left out.
    EXPECT_EQ(boat["Properties"].numMembers(), 3);
    // The angle is held in radians and written back in degrees. The comparison is exact, so the
    // round trip may not drift from 90.
    EXPECT_EQ(boat["Properties"]["Heading"].asFloat(), 90.0f);
    EXPECT_FALSE(boat["Properties"].hasMember("Count"));
    EXPECT_EQ(boat["Components"]["KyTestComponent"]["Properties"]["Strength"].asFloat(), 4.0f);
    EXPECT_EQ(boat["Components"]["KyTransformComponent"]["Properties"]["Position"]["X"].asFloat(), 1.0f);
    EXPECT_FALSE(boat["Components"]["KyTransformComponent"]["Properties"].hasMember("Rotation"));
    EXPECT_FALSE(boat.hasMember("ChildEntities"));  // not a container

    // Everything at its defaults: "Properties" exists and holds null.
    const KyJsonContainer& buoy = children[3]["data"];
    EXPECT_TRUE(buoy.hasMember("Properties"));
    EXPECT_EQ(buoy["Properties"].getType(), KyJsonContainer::kNull);
    EXPECT_EQ(buoy["Components"]["KyTransformComponent"]["Properties"].getType(), KyJsonContainer::kNull);

    // Saved data loads back into a tree that saves the same.
    KyFastContainerData again(saved);
    // What save wrote is already the content of a "data" value, so its root goes to loadTree
    // directly, without the RootEntity step the project needs.
    KyEntity* copy = loadTree("KyTestContainer", "Level", again.getRoot());
    KyJsonContainer savedAgain;
    copy->save(savedAgain);
    EXPECT_EQ(saved, savedAgain);
    copy->removeRef();
    root->removeRef();
}

TEST_F(KyEntityLoad, TemplateInstanceSavesOnlyItsOverride) {
    KyEntity* root = loadFromJson();
    KyJsonContainer saved;
    root->findChild("Barrel")->save(saved);
    EXPECT_EQ(saved["Properties"].getType(), KyJsonContainer::kNull);
    const KyJsonContainer& children = saved["ChildEntities"];
    // A plain container saves its children as an array with name and type; a template instance
    // saves an object keyed by child name.
    EXPECT_EQ(children.getType(), KyJsonContainer::kObject);
    EXPECT_EQ(children.numMembers(), 2);
    EXPECT_EQ(children["Lid"]["Properties"].numMembers(), 1);
    EXPECT_EQ(children["Lid"]["Properties"]["Speed"].asFloat(), 9.0f);
    // Body's Count of 8 equals the template's value, so nothing is written for it, yet its entry
    // still appears with null Properties.
    EXPECT_EQ(children["Body"]["Properties"].getType(), KyJsonContainer::kNull);
    EXPECT_TRUE(children["Body"].hasMember("Properties"));
    root->removeRef();
}

TEST_F(KyEntityLoad, ArgumentPacksCarryTheLongNameHash) {
    KyEntity* root = loadFromJson();
    KyEntity* nested = root->findEntity("Level/Boats/Boat1");
    KyParams params;
    params.addEntity(nested);
    params.addEntity(nullptr);
    // Starts at 1 so that the 0 expected below proves that the null entity was written as 0.
    uint32_t hash = 0, none = 1;
    // Each entity takes 8 bytes in the pack, with its hash in the last 4: the first hash is at
    // offset 4, the second at 8 + 4 = 12. memcpy avoids reading through a pointer that may not be
    // aligned.
    std::memcpy(&hash, params.getData() + 4, 4);
    std::memcpy(&none, params.getData() + 12, 4);
    EXPECT_EQ(hash, hashFnv32("Level/Boats/Boat1"));
    EXPECT_EQ(none, 0u);
    root->removeRef();
}

TEST(KyEntityLoadLog, AChildOfAnUnknownTypeIsOneLineNamingItAndItsSiblingsStillLoad) {
    KyTestWorld world;
    const KyJsonContainer data = parseJson(R"({"ChildEntities": [
        {"type": "KyNoSuchEntity", "name": "Ghost"},
        {"type": "KyTestContainer", "name": "Kept"}]})");
    const KyFastContainerData fast(data);
    // The message is printed while the tree loads, so capturing has to start before loadTree and
    // end right after it.
    testing::internal::CaptureStderr();
    KyEntity* root = loadTree("KyTestContainer", "Level", fast.getRoot());
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->findChild("Kept"), nullptr);
    EXPECT_EQ(root->findChild("Ghost"), nullptr);
    // The expected text includes the newline, so the message must end straight after the type
    // name.
    EXPECT_NE(log.find("KyEntity Level: child \"Ghost\" left out: unknown entity type KyNoSuchEntity\n"),
              std::string::npos)
        << log;
    root->removeRef();
}
