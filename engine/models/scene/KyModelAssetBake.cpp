/*
 * Writes start distances into baked data, appends property entries to a schema and maps a scene's
 * material names to existing materials. The order of the caller's lists becomes the order of both
 * the baked floats and the schema entries. Renaming relies on materialExists, which asks the asset
 * factory's source database, so its result depends on the bake target.
 */
#include "KyModelAssetBake.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyGfxBakeScene.h"
#include "KyJsonContainer.h"

#include <map>
#include <set>

namespace KyModelAssetBake {

// Bare floats are written, without names or a count, so the loader must read them in the same
// order.
void writeStartDistances(const KyJsonContainer& data, std::initializer_list<StartDistance> distances,
                         KyAssetBakeParams& params) {
    for (const StartDistance& d : distances)
        params.writer.writeValue(data.hasMember(d.member) ? data[d.member].asFloat() : d.fallback);
}

void addFileProperties(KyJsonContainer& schema, std::initializer_list<const char*> members, const std::string& lodDir) {
    bool first = true;
    for (const char* member : members) {
        KyJsonContainer& p = schema["Properties"].append();
        p["Type"].putValue("File");
        p["Name"].putValue(member);
        p["Extension"].putValue("json");
        p["DefaultPath"].putValue(first ? std::string("Data/Models") : lodDir);
        p["ToolTip"].putValue("");
        first = false;
    }
}

void addStartDistanceProperties(KyJsonContainer& schema, std::initializer_list<StartDistance> distances) {
    for (const StartDistance& d : distances) {
        KyJsonContainer& p = schema["Properties"].append();
        p["Type"].putValue("Float");
        p["Name"].putValue(d.member);
        p["Default"].putValue(d.fallback);
        p["ToolTip"].putValue("");
    }
}

bool materialExists(const KyAssetBakeParams& params, const std::string& name) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyAssetSourceDB* db = factory ? factory->getSourceDB() : nullptr;
    return db && !name.empty() &&
           !db->getAssetData(params.platform, params.sku, params.language, "KyMaterialAsset", name.c_str())["File"]
                .asString()
                .empty();
}

void renameMaterials(KyGfxBakeScene& scene, const KyJsonContainer& data, const KyAssetBakeParams& params,
                     const char* fallback) {
    std::set<std::string> names;
    scene.gatherMaterialNames(names);
    std::map<std::string, std::string> renames;
    for (const std::string& name : names) {
        const std::string& replacement = data[name].asString();
        // The map is keyed by the original names. With data "Wall": "Brick", the name Wall becomes
        // Brick if that material exists and fallback if not; without a factory each name becomes
        // fallback, which is not itself checked.
        renames[name] = materialExists(params, replacement) ? replacement : fallback;
    }
    scene.renameMaterials(renames);
}

}  // namespace KyModelAssetBake
