#pragma once
// An asset that holds one file's bytes as they are. Baked layout: u32 byte
// count n, then the n bytes; never compressed in the cache.
#include "KyAsset.h"

class KyJsonContainer;
struct KyAssetBakeParams;

class KyGenericAsset : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 1;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override { m_bytes.resize(0); }

    const uint8_t* getBytes() const { return m_bytes.data(); }
    uint32_t getByteCount() const { return uint32_t(m_bytes.size()); }

    static KyAsset* create() { return new KyGenericAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

private:
    KyArray<uint8_t> m_bytes;
};
