#include "KyModelAssetBake.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyGfxBakeScene.h"
#include "KyJsonContainer.h"

#include <map>
#include <set>

namespace KyModelAssetBake {

float startDistance(const KyJsonContainer& data, const char* name, float fallback) {
    return data.hasMember(name) ? data[name].asFloat() : fallback;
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
        renames[name] = materialExists(params, replacement) ? replacement : fallback;
    }
    scene.renameMaterials(renames);
}

}  // namespace KyModelAssetBake
