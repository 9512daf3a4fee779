#pragma once
// A project file used as an entity template: the entity factory offers every
// template asset as the type "#" + its asset name. Baked layout: one fast
// container of the file with "AssetData" and "BakedData" removed; load takes
// every byte left in the reader, so the container is the whole baked data.
// Its unload (free the container, root null) is also the project's.
#include "KyAsset.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"

class KyJsonContainer;
struct KyAssetBakeParams;

class KyTemplateAsset : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 4;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override { m_data = KyFastContainerData(); }

    // The template file's root ({"RootEntity": {"type", "data"}, ...}); null when empty.
    KyFastContainer getRoot() const { return m_data.getRoot(); }

    static KyAsset* create() { return new KyTemplateAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

protected:
    // Checks and copies the container at the reader's position and moves the
    // reader past it; false (and an empty container) when it is damaged.
    bool loadContainer(KyBinaryDataReader& reader);

    KyFastContainerData m_data;
};
