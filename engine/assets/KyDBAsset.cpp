#include "KyDBAsset.h"

const KyTypeRecord KyDBAsset::kTypeRecord{"KyDBAsset", &KyGenericDataAsset::kTypeRecord};

bool KyDBAsset::load(KyBinaryDataReader& reader) {
    m_entryNames.clear();
    if (!KyGenericDataAsset::load(reader)) return false;
    if (m_data.getType() == KyJsonContainer::kObject) m_data.getMemberKeys(m_entryNames);
    return true;
}

void KyDBAsset::unload() {
    m_entryNames.clear();
    KyGenericDataAsset::unload();
}

void KyDBAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    KyJsonContainer& file = schema["Properties"].append();
    file["Type"].putValue("File");
    file["Name"].putValue("File");
    file["Extension"].putValue("json");
    file["DefaultPath"].putValue("Data/DBs");
    file["ToolTip"].putValue("");
}
