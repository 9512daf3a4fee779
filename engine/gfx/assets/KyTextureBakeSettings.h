#pragma once
// The bake settings texture and cube texture assets share. An enum setting is
// the position of its text in the choice list; a text outside the list, or
// an absent key, keeps the default. Note that an absent "MipFilter" bakes as
// LINEAR while the schema offers POINT for new assets.
#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyGfx.h"

#include <memory>
#include <string>

class KyJsonContainer;
struct KyAssetBakeParams;

class KyTextureBakeSettings {
public:
    // Position of the data's text under `key` in `choices`, else `fallback`.
    static int32_t readEnum(const KyJsonContainer& data, const char* key, const char* const* choices, int count,
                            int32_t fallback);
    static bool readBool(const KyJsonContainer& data, const char* key, bool fallback);
    static KyTextureParams readSampler(const KyJsonContainer& data);
    // The schema entries of both texture types; `cube` picks the cube texts.
    static void writeSchema(KyJsonContainer& schema, bool cube);
    // The baked form of a texture or cube-texture asset: the reduce-for-mobile
    // byte, then the converted source file's record; the file becomes a
    // dependency. False when the source is refused or does not convert.
    static bool bakeSource(const KyJsonContainer& assetData, KyAssetBakeParams& params, bool cube);
    // A reload's fresh bake: the asset's source data for "Steam" with the
    // factory's SKU and language, baked into params (made for the same
    // three). False without a factory, sources or a working bake.
    static bool rebake(const char* type, const std::string& name, bool cube,
                       std::unique_ptr<KyAssetBakeParams>& params);

    // A texture asset's reload: the fresh bake goes into the asset's texture
    // object in place (reduce flag updated), or through load while it has
    // none; a failed bake changes nothing, a failed reload empties the asset.
    template <typename Asset, typename Texture>
    static void reloadInPlace(Asset& asset, bool cube, bool lowDetail, Texture* texture, uint8_t& reduce) {
        std::unique_ptr<KyAssetBakeParams> params;
        if (!rebake(Asset::kTypeRecord.className, asset.getName(), cube, params)) return;
        KyBinaryDataReader reader(params->output.begin(), int32_t(params->output.size()));
        if (!texture) {
            asset.load(reader);
            return;
        }
        uint8_t flag = 0;
        if (!reader.readData(&flag, 1)) return;
        reduce = flag;
        if (!texture->reload(reader, flag && lowDetail ? 1 : 0)) asset.unload();
    }
};
