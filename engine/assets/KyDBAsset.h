#pragma once
// A database asset: one JSON document plus, when it is an object, its member
// names sorted by unsigned byte order ("C" before "a"). The configuration,
// entity-factory, input, font and game databases are DB assets.
#include "KyFastContainerData.h"
#include "KyGenericDataAsset.h"

#include <memory>

#include <vector>

class KyDBAsset : public KyGenericDataAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 1;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    // Member names pointing into the document; empty unless it is an object.
    const std::vector<const char*>& getEntryNames() const { return m_entryNames; }
    // The document as a baked container, built on first use; lives until unload.
    KyFastContainer getBakedContent() const;

    static KyAsset* create() { return new KyDBAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);

private:
    std::vector<const char*> m_entryNames;
    mutable std::unique_ptr<KyFastContainerData> m_baked;
};
