#pragma once
// What the static and animated model assets' bakes and schemas share: the
// LOD start distances of the asset data, the scene file properties and the
// material names a scene is baked with.
#include <initializer_list>
#include <string>

struct KyAssetBakeParams;
class KyGfxBakeScene;
class KyJsonContainer;

namespace KyModelAssetBake {
// A LOD start distance: its member in the asset data and its default.
struct StartDistance {
    const char* member;
    float fallback;
};

// Each distance of the list in turn as a float of the baked data: the asset
// data's member, or the default when the data lacks it.
void writeStartDistances(const KyJsonContainer& data, std::initializer_list<StartDistance> distances,
                         KyAssetBakeParams& params);
// Schema properties: a "File" property (json) for each member, the first
// defaulting to "Data/Models" and the others to `lodDir`; a "Float" for each
// distance with its default.
void addFileProperties(KyJsonContainer& schema, std::initializer_list<const char*> members, const std::string& lodDir);
void addStartDistanceProperties(KyJsonContainer& schema, std::initializer_list<StartDistance> distances);
// True when the source database holds a material of that name with a "File"
// for the bake's platform, SKU and language; false without a factory.
bool materialExists(const KyAssetBakeParams& params, const std::string& name);
// Renames every material of the scene to the one the asset data names under
// it, or to `fallback` where the data names none or an unknown one.
void renameMaterials(KyGfxBakeScene& scene, const KyJsonContainer& data, const KyAssetBakeParams& params,
                     const char* fallback);
}  // namespace KyModelAssetBake
