#pragma once
// One string table of the string database: a JSON document, baked and loaded
// as every generic data asset.
#include "KyGenericDataAsset.h"

class KyStringAsset final : public KyGenericDataAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 1;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    static KyAsset* create() { return new KyStringAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
};
