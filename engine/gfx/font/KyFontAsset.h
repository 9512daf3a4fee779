#pragma once
// A distance-field font asset. Baked data: the KyFont layout (metrics, glyph
// records, distance texels, image texture names). Loading builds the font's
// mip-mapped distance texture on the device and takes a reference to every
// image texture asset it names. Main thread only.
#include "KyAsset.h"

#include <memory>
#include <vector>

class KyFont;
class KyJsonContainer;
class KyTextureAsset;
struct KyAssetBakeParams;

class KyFontAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 3;

    KyFontAsset();
    ~KyFontAsset() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // False (and the asset left empty) when the data is malformed, the
    // texture cannot be created or an image texture asset does not exist.
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    // Null while unloaded.
    KyFont* getFont() const { return m_font.get(); }

    static KyAsset* create() { return new KyFontAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    // Source JSON (the asset's "File") to the baked layout; false when the
    // file cannot be read or is not a font source.
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);
    // The font source's top-level "KyFont" member to a font; false when a
    // member is missing or the texel count is not width × height.
    static bool fromSource(const KyJsonContainer& source, KyFont& font);

private:
    std::unique_ptr<KyFont> m_font;
    std::vector<KyTextureAsset*> m_images;
};
