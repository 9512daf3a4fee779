#pragma once
// What the static and animated model assets' bakes share: the LOD start
// distances of the asset data and the material names a scene is baked with.
#include <string>

struct KyAssetBakeParams;
class KyGfxBakeScene;
class KyJsonContainer;

namespace KyModelAssetBake {
// The asset data's member `name` as a float, or `fallback` when it is absent.
float startDistance(const KyJsonContainer& data, const char* name, float fallback);
// True when the source database holds a material of that name with a "File"
// for the bake's platform, SKU and language; false without a factory.
bool materialExists(const KyAssetBakeParams& params, const std::string& name);
// Renames every material of the scene to the one the asset data names under
// it, or to `fallback` where the data names none or an unknown one.
void renameMaterials(KyGfxBakeScene& scene, const KyJsonContainer& data, const KyAssetBakeParams& params,
                     const char* fallback);
}  // namespace KyModelAssetBake
