#pragma once
// Base of the assets that hold one JSON document, baked as a binary JSON blob
// (u32 blob size, then the blob) and held as a KyJsonContainer. Not
// registered itself; the DB and string assets derive from it.
#include "KyAsset.h"
#include "KyJsonContainer.h"

struct KyAssetBakeParams;

class KyGenericDataAsset : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    // The document; the shared null while empty.
    const KyJsonContainer& getData() const { return m_data; }

    // Parses the JSON text named by "File" and appends its blob.
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

protected:
    KyJsonContainer m_data;
};
