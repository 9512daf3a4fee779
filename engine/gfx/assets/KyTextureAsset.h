#pragma once
// A 2D device texture. Baked data: the reduce-for-mobile flag byte, then the
// device texture record (KyTextureRecord). With the flag set and the low
// texture detail on, the device drops the largest level of a record that has
// at least 5 levels. Main thread only; textures released here may still be
// in a queued frame, so setTexture and substitute flush the queue before they
// drop what may be the last reference.
#include "KyAsset.h"

class KyJsonContainer;
class KyTexture;
struct KyAssetBakeParams;

class KyTextureAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 31;

    ~KyTextureAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;
    // Bakes the source again and reloads the texture object in place, so every
    // holder of it sees the new content; a failed bake changes nothing, a
    // failed reload leaves the asset empty.
    void reload() override;
    bool substitute(const KyAsset* other) override;

    KyTexture* getTexture() const { return m_texture; }
    bool getReduceForMobile() const { return m_reduceForMobile != 0; }
    // Shows another texture object; nothing for null or the current one.
    void setTexture(KyTexture* texture);

    static KyAsset* create() { return new KyTextureAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

    // The "Gfx/LowTextureLOD" setting as the graphics utilities apply it;
    // read by every texture load that follows.
    static void setLowTextureDetail(bool on) { s_lowTextureDetail = on; }
    static bool getLowTextureDetail() { return s_lowTextureDetail; }

private:
    void replace(KyTexture* texture);

    KyTexture* m_texture = nullptr;
    uint8_t m_reduceForMobile = 0;
    inline static bool s_lowTextureDetail = false;
};
