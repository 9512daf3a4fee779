#pragma once
// A light map: a device texture and nothing else. Baked data: the device
// texture record (KyTextureRecord) with no flag byte before it. Main thread
// only.
#include "KyAsset.h"

#include <string>

class KyJsonContainer;
class KyTexture;
struct KyAssetBakeParams;

class KyLightMapAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 6;

    ~KyLightMapAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    KyTexture* getTexture() const { return m_texture; }

    static KyAsset* create() { return new KyLightMapAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

    // Shared with the water map. Whether "Reduce for Mobile" (default true)
    // is on and the rule "Mobile Sku" holds for the bake's target.
    static bool isMobileBake(const KyJsonContainer& assetData, const KyAssetBakeParams& params);
    // Appends the converted "File" (clamped, linear, full mip chain) and
    // makes it a dependency; `path` is the source's full path. False, with
    // nothing appended, when the source is refused or does not convert.
    static bool convertSource(const KyJsonContainer& assetData, KyAssetBakeParams& params, std::string& path);
    // "File" (TGA, under Data/<folder>) and "Reduce for Mobile".
    static void writeSchema(KyJsonContainer& schema, const char* folder);

private:
    KyTexture* m_texture = nullptr;
};
