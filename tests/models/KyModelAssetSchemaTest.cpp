// The static and animated model assets' editing schemas: the scene files with
// their default folders, the LOD start distances with their defaults and the
// static asset's switches, in order.
#include "KyAnimatedModelAsset.h"
#include "KyJsonContainer.h"
#include "KyStaticModelAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "Type Name default" per property; the default is the folder of a file, the
// value of a float or bool.
std::vector<std::string> describeProperties(const KyJsonContainer& schema) {
    std::vector<std::string> out;
    const KyJsonContainer& properties = schema["Properties"];
    for (int i = 0; i < properties.size(); ++i) {
        const KyJsonContainer& p = properties[i];
        const std::string& type = p["Type"].asString();
        std::string line = type + " " + p["Name"].asString();
        if (type == "File") line += " " + p["DefaultPath"].asString() + " ." + p["Extension"].asString();
        if (type == "Float") line += " " + std::to_string(int(p["Default"].asFloat()));
        if (type == "Bool") line += std::string(" ") + (p["Default"].asBool() ? "true" : "false");
        out.push_back(line);
    }
    return out;
}

KyJsonContainer schemaFor(void (*schema)(const KyJsonContainer&, KyJsonContainer&), const char* file) {
    KyJsonContainer data, out;
    data["File"].putValue(file);
    schema(data, out);
    EXPECT_EQ(out["DefaultPath"].asString(), "Models");
    return out;
}

TEST(KyModelAssetSchema, StaticAssetListsItsFilesDistancesAndSwitches) {
    struct Case {
        const char* file;
        const char* lodDir;  // where the LOD and Ultra files default to
    };
    for (const Case& c : {Case{"Data/Models/Boats/Hull.json", "Data/Models/Boats"}, Case{"Hull.json", "Data/Models"}}) {
        SCOPED_TRACE(c.file);
        const std::string lod = c.lodDir;
        EXPECT_EQ(describeProperties(schemaFor(&KyStaticModelAsset::schema, c.file)),
                  (std::vector<std::string>{"File File Data/Models .json", "File File LOD 1 " + lod + " .json",
                                            "File File LOD 2 " + lod + " .json", "File File Ultra " + lod + " .json",
                                            "Float LOD 1 Start Dist 10", "Float LOD 2 Start Dist 50",
                                            "Float LOD 3 Start Dist 200", "Bool FlipX false",
                                            "Bool Keep Hierarchy false"}));
    }
}

TEST(KyModelAssetSchema, AnimatedAssetListsItsFilesAndDistances) {
    struct Case {
        const char* file;
        const char* lodDir;  // a main file without a folder leaves it empty
    };
    for (const Case& c : {Case{"Data/Models/Rider.json", "Data/Models"}, Case{"Rider.json", ""}}) {
        SCOPED_TRACE(c.file);
        const std::string lod = c.lodDir;
        EXPECT_EQ(describeProperties(schemaFor(&KyAnimatedModelAsset::schema, c.file)),
                  (std::vector<std::string>{"File File Data/Models .json", "File File LOD 1 " + lod + " .json",
                                            "File File Ultra " + lod + " .json", "Float LOD 1 Start Dist 10",
                                            "Float LOD 2 Start Dist 50"}));
    }
}

}  // namespace
