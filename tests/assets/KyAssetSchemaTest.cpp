// Schema writers: entry order and shapes, choices, and the material entries
// read from a model scene file.
#include "KyAssetSchema.h"
#include "KyDBAsset.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyStringAsset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

KyJsonContainer parsed(const char* json) {
    KyJsonContainer c;
    KyJsonReader reader;
    // A parse failure is reported but does not stop the test; the container is returned as it is.
    EXPECT_TRUE(reader.loadFromString(c, json)) << json;
    return c;
}

std::string text(const KyJsonContainer& c) {
    std::string out;
    KyJsonWriter writer;
    // Compact output keeps an entry on one line in a failure message.
    writer.configCompact(true);
    writer.saveToString(c, out);
    return out;
}

}  // namespace

TEST(KyAssetSchema, WritersAppendEntriesInCallOrder) {
    KyJsonContainer schema;
    // Sets a member beside "Properties" and adds no entry, so the ten add calls that follow give
    // exactly ten entries.
    setSchemaDefaultPath(schema, "Models");
    addSchemaFileProperty(schema, "File", "json", "Data/Models", "");
    addSchemaBoolProperty(schema, "FlipX", false, "Flip mesh on X-Axis");
    addSchemaFloatProperty(schema, "Hard Edge Threshold", 60.0f, "");
    addSchemaStringProperty(schema, "Label", "none", "");
    addSchemaColorProperty(schema, "Tint", KyColor(1, 2, 3, 4), "");
    addSchemaVector2Property(schema, "Scale", KyVector2(1.5f, 2.0f), "");
    addSchemaVector3Property(schema, "Offset", KyVector3(1.0f, 2.0f, 3.0f), "");
    // Choices given as an object contribute their member names, in the order they were added; the
    // values 1 and 2 do not reach the schema.
    KyJsonContainer objectChoices;
    objectChoices["Water"].putValue(1);
    objectChoices["Rock"].putValue(2);
    addSchemaEnumProperty(schema, "Surface", objectChoices, "Rock", "");
    KyJsonContainer none;
    // An empty array of choices leaves the "Choices" member out altogether instead of writing an
    // empty one.
    none.makeArray();
    addSchemaEnumProperty(schema, "Empty", none, "", "");
    // The function gets no count, so the null pointer at the end is what stops it.
    const char* const list[] = {"Low", "High", nullptr};
    addSchemaEnumPropertyList(schema, "Detail", list, "High", "");

    EXPECT_EQ(schema["DefaultPath"].asString(), "Models");
    const KyJsonContainer& p = schema["Properties"];
    ASSERT_EQ(p.size(), 10);
    const struct {
        const char* type;
        const char* name;
        // Null for the entries with float defaults, which are compared by number further down and
        // not against parsed text.
        const char* json;  // the entry as written
    } expected[] = {
        {"File", "File", R"({"Type":"File","Name":"File","Extension":"json","DefaultPath":"Data/Models","ToolTip":""})"},
        {"Bool", "FlipX", R"({"Type":"Bool","Name":"FlipX","Default":false,"ToolTip":"Flip mesh on X-Axis"})"},
        {"Float", "Hard Edge Threshold", nullptr},
        {"String", "Label", R"({"Type":"String","Name":"Label","Default":"none","ToolTip":""})"},
        {"Color", "Tint", R"({"Type":"Color","Name":"Tint","Default":{"R":1,"G":2,"B":3,"A":4},"ToolTip":""})"},
        {"Vector2", "Scale", nullptr},
        {"Vector3", "Offset", nullptr},
        {"Enum", "Surface", R"({"Type":"Enum","Name":"Surface","Default":"Rock","ToolTip":"","Choices":["Water","Rock"]})"},
        {"Enum", "Empty", R"({"Type":"Enum","Name":"Empty","Default":"","ToolTip":""})"},
        {"Enum", "Detail", R"({"Type":"Enum","Name":"Detail","Default":"High","ToolTip":"","Choices":["Low","High"]})"},
    };
    for (int i = 0; i < int(std::size(expected)); ++i) {
        EXPECT_EQ(p[i]["Type"].asString(), expected[i].type) << i;
        EXPECT_EQ(p[i]["Name"].asString(), expected[i].name) << i;
        // Compares containers, not strings, so the layout of the expected text does not matter.
        if (expected[i].json) EXPECT_TRUE(p[i] == parsed(expected[i].json)) << i << ": " << text(p[i]);
    }
    // Indexes follow the call order: 2 is the threshold, 5 the scale and 6 the offset.
    EXPECT_FLOAT_EQ(p[2]["Default"].asFloat(), 60.0f);
    EXPECT_FLOAT_EQ(p[5]["Default"]["Y"].asFloat(), 2.0f);
    EXPECT_FLOAT_EQ(p[6]["Default"]["Z"].asFloat(), 3.0f);
    // Without an asset database an "Asset" entry has no choices.
    addSchemaAssetProperty(schema, "Material", "KyMaterialAsset", "None", "");
    // p refers to the array inside the schema, so the eleventh entry is visible through it at
    // index 10.
    EXPECT_FALSE(p[10].hasMember("Choices"));
}

TEST(KyAssetSchema, DatabaseAndStringSchemasNameTheirFolders) {
    const struct {
        void (*schema)(const KyJsonContainer&, KyJsonContainer&);
        const char* json;
    } cases[] = {
        {&KyDBAsset::schema,
         R"({"DefaultPath":"DBs","Properties":[{"Type":"File","Name":"File","Extension":"json","DefaultPath":"Data/DBs","ToolTip":""}]})"},
        {&KyStringAsset::schema,
         R"({"DefaultPath":"Strings","Properties":[{"Type":"File","Name":"File","Extension":"json","DefaultPath":"Data/Strings","ToolTip":""}]})"},
    };
    for (const auto& c : cases) {
        KyJsonContainer schema;
        // The source data is null here, and both schemas must still come out complete. The
        // comparison takes in the whole object, so an extra member would fail it too.
        c.schema(KyJsonContainer::null, schema);
        EXPECT_TRUE(schema == parsed(c.json)) << text(schema);
    }
}

TEST(KyAssetSchema, MaterialEntriesComeOncePerSceneMaterialInOrder) {
    char pattern[] = "/tmp/kyschemaXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    // std::in_place constructs the component at once, where the fixtures use a later create(). The
    // scene names below are resolved against this root.
    KyScopedComponent<KyPosixFile> files(std::in_place);
    files->init(root, "");
    // Paint is used by two meshes and one part has no material, so four parts should yield just
    // two entries.
    std::ofstream(root + "boat.json") << R"js({"KyGfxScene": {"Meshes": [
        {"Parts": [{"Material": "Paint"}, {"Material": "Chrome"}]},
        {"Parts": [{"Material": "Paint"}, {"NoMaterial": 1}]}]}})js";
    // A second kind of root object, which must be searched for materials in the same way.
    std::ofstream(root + "rider.json") << R"js({"KyAnimatedModel": {"Meshes": [{"Parts": [{"Material": "Skin"}]}]}})js";
    // Cut off in the middle, so it cannot be parsed.
    std::ofstream(root + "broken.json") << R"js({"KyGfxScene": )js";

    KyJsonContainer schema;
    addSchemaFileProperty(schema, "File", "json", "Data/Models", "");
    addSchemaMaterialAssets(schema, "boat.json", "Default");
    // The same scene again adds nothing, because materials already in the schema are skipped
    // across calls and not only within one file.
    addSchemaMaterialAssets(schema, "boat.json", "Default");
    addSchemaMaterialAssets(schema, "rider.json", "Default");
    // This and the next two calls, with a broken file, an empty name and a path that leaves the
    // root, add no entry and leave the earlier ones alone.
    addSchemaMaterialAssets(schema, "broken.json", "Default");
    addSchemaMaterialAssets(schema, "", "Default");
    addSchemaMaterialAssets(schema, "../outside.json", "Default");
    const KyJsonContainer& p = schema["Properties"];
    ASSERT_EQ(p.size(), 4);
    // Chrome comes before Paint although the scene names Paint first, so entries do not follow the
    // order of the file. Skin is last because its scene was added later.
    const char* names[] = {"File", "Chrome", "Paint", "Skin"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i]["Name"].asString(), names[i]) << i;
    EXPECT_EQ(p[1]["Type"].asString(), "Asset");
    EXPECT_EQ(p[1]["Default"].asString(), "Default");
    // The component is released by hand so that it is gone before its folder is deleted.
    files.reset();
    std::filesystem::remove_all(root);
}
