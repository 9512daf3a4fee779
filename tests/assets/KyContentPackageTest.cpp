/*
 * Opens the package produced by the content build and looks for the assets that the game depends
 * on, so that build has to run before these tests. Each test loads the package into its own
 * KyAssetDB and stops at once if that fails. Some tests only ask whether an entry exists. Others
 * read the stored bytes and parse them with the matching reader, which also shows that the baked
 * format and the loading code agree.
 */
#include "KyAssetDB.h"
#include "KyBinaryDataReader.h"
#include "KyHash.h"
#include "KyFastContainerData.h"
#include "KyJsonBinaryReader.h"
#include "KyJsonContainer.h"
#include "KyProjectAsset.h"

#include <gtest/gtest.h>

#include <string>

// The package the build makes from data/ is what the game reads at start-up.
TEST(KyContentPackageTest, ShipsTheConfigurationDatabase) {
    std::string path = std::string(KY_BINARY_DIR) + "/content/Assets.apf";
    KyAssetDB db;
    ASSERT_TRUE(db.loadFromPackage(path.c_str())) << path;
    EXPECT_EQ(db.getSku(), "Full");
    ASSERT_NE(db.findAssetInfo("KyDBAsset", "ConfigDB"), nullptr);

    KyArray<uint8_t> baked;
    ASSERT_TRUE(db.readPackagedAsset("KyDBAsset", "ConfigDB", "", 1, baked));
    // The length prefix takes four bytes, so this must hold before kyReadLe32 reads them.
    ASSERT_GE(baked.size(), 4);
    uint32_t n = kyReadLe32(baked.data());
    // The record is a little-endian length followed by exactly that many bytes of binary JSON.
    // Equality, rather than a minimum, also rejects trailing bytes.
    ASSERT_EQ(uint32_t(baked.size()), n + 4);
    KyJsonContainer config;
    KyJsonBinaryReader reader;
    ASSERT_TRUE(reader.read(config, baked.data() + 4, n)) << reader.getErrorText();
    const KyJsonContainer& params = config["Parameters"];
    // An empty or absent list stops here, apart from the case where the list exists but lacks the
    // wanted name.
    ASSERT_GT(params.size(), 0);
    bool found = false;
    for (int i = 0; i < params.size(); ++i) found |= params[i]["Name"].asString() == "Gfx/FlipInterval";
    EXPECT_TRUE(found);
}

TEST(KyContentPackageTest, ShipsTheMetadataWithTheAssetRules) {
    std::string path = std::string(KY_BINARY_DIR) + "/content/Assets.apf";
    KyAssetDB db;
    ASSERT_TRUE(db.loadFromPackage(path.c_str()));
    KyArray<uint8_t> bytes;
    ASSERT_EQ(db.readPackageMetaData(bytes), KyAssetDB::kMetaDataRead);
    KyFastContainerData meta;
    ASSERT_TRUE(meta.load(bytes.data(), bytes.size()));
    EXPECT_STREQ(meta.getRoot()["Version"].asCString(), "0.YY.MM.DD");
    EXPECT_STREQ(meta.getRoot()["AssetRules"]["Mobile Sku"].asCString(), "Contains(sku,Mobile)");
}

TEST(KyContentPackageTest, ShipsTheWaterFoamTextures) {
    std::string path = std::string(KY_BINARY_DIR) + "/content/Assets.apf";
    KyAssetDB db;
    ASSERT_TRUE(db.loadFromPackage(path.c_str()));
    // The ocean texture loads them by these names.
    EXPECT_NE(db.findAssetInfo("KyTextureAsset", "Water/Foam"), nullptr);
    EXPECT_NE(db.findAssetInfo("KyTextureAsset", "Water/FoamRamp"), nullptr);
}

TEST(KyContentPackageTest, ShipsTheSimpleWaterShaderAndTheFresnelRamp) {
    std::string path = std::string(KY_BINARY_DIR) + "/content/Assets.apf";
    KyAssetDB db;
    ASSERT_TRUE(db.loadFromPackage(path.c_str()));
    // The flat course's surface entity draws with these.
    EXPECT_NE(db.findAssetInfo("KyShaderAsset", "Engine/Water/Simple/Basic"), nullptr);
    EXPECT_NE(db.findAssetInfo("KyTextureAsset", "Water/Fresnel"), nullptr);
}

// The content build bakes the levels: the flat course's scene-lit deck and
// canopy carry their vertex colours in the project's blobs, under the keys
// the game's load of "FlatCourse" looks up; the unlit hull carries none.
TEST(KyContentPackageTest, ShipsTheFlatCoursesBakedVertexColours) {
    std::string path = std::string(KY_BINARY_DIR) + "/content/Assets.apf";
    KyAssetDB db;
    ASSERT_TRUE(db.loadFromPackage(path.c_str()));
    KyArray<uint8_t> bytes;
    ASSERT_TRUE(db.readPackagedAsset("KyProjectAsset", "Sandbox/FlatCourse", "", KyProjectAsset::kVersion, bytes));
    KyProjectAsset project;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(project.load(reader));
    ASSERT_EQ(project.getName(), "FlatCourse");
    // The key starts from the project's own name, without the "Sandbox/" folder of its asset name.
    const uint32_t root = hashFnv32("FlatCourse", kFnv32Basis);
    // Each hash seeds the next, in the order project name, "/", child name, component type. For
    // the deck that is "FlatCourse", "/", "Deck", "KyVertexColorComponent"; another order would
    // give a different key and the lookups would miss.
    auto key = [&](const char* child) {
        return hashFnv32("KyVertexColorComponent", hashFnv32(child, hashFnv32("/", root)));
    };
    EXPECT_TRUE(project.getBakedData().contains(key("Deck")));
    EXPECT_TRUE(project.getBakedData().contains(key("Canopy")));
    EXPECT_FALSE(project.getBakedData().contains(key("Hull")));
    // Starts empty; find points it at the deck's blob, whose first value is the number of colour
    // buffers.
    KyBinaryDataReader deck(nullptr, 0);
    ASSERT_TRUE(project.getBakedData().find(key("Deck"), deck));
    uint32_t lists = 0;
    ASSERT_TRUE(deck.read(lists));
    EXPECT_EQ(lists, 1u) << "one colour buffer for the deck's one mesh";
}
