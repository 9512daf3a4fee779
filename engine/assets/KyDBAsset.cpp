/*
 * Adds two views to the JSON document that the base class loads: a list of member names taken at
 * load, and a baked container built on first request. Both are dropped before the document is
 * replaced or cleared.
 */
#include "KyDBAsset.h"

#include "KyAssetSchema.h"

const KyTypeRecord KyDBAsset::kTypeRecord{"KyDBAsset", &KyGenericDataAsset::kTypeRecord};

bool KyDBAsset::load(KyBinaryDataReader& reader) {
    m_baked.reset();
    m_entryNames.clear();
    if (!KyGenericDataAsset::load(reader)) return false;
    if (m_data.getType() == KyJsonContainer::kObject) m_data.getMemberKeys(m_entryNames);
    return true;
}

KyFastContainer KyDBAsset::getBakedContent() const {
    if (!m_baked) m_baked = std::make_unique<KyFastContainerData>(m_data);
    return m_baked->getRoot();
}

void KyDBAsset::unload() {
    m_baked.reset();
    // The names point into the document, so they go before it does.
    m_entryNames.clear();
    KyGenericDataAsset::unload();
}

void KyDBAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    setSchemaDefaultPath(schema, "DBs");
    addSchemaFileProperty(schema, "File", "json", "Data/DBs", "");
}
