/*
 * Holds one reference to a database asset from construction to destruction and reads the choices
 * from it.
 */
#include "KyDBEntryProperty.h"

#include "KyAssetServiceIF.h"

KyDBEntryProperty::KyDBEntryProperty(const char* name, std::string& member, const char* dbAssetName)
    : KyStringEnumProperty(name, member) {
    // The asset is asked for only here, so a service installed later does not give this property
    // any choices.
    if (KyAssetServiceIF* service = KyAssetServiceIF::instance())
        m_db = service->createAsset(KyAssetServiceIF::kDBAssetType, dbAssetName, 0);
}

KyDBEntryProperty::~KyDBEntryProperty() {
    // Fetched anew, since the service may have gone since construction.
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    if (m_db && service) service->releaseAsset(m_db);
}

int32_t KyDBEntryProperty::getChoiceCount() const {
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    return m_db && service ? service->getDBEntryCount(m_db) : 0;
}

std::string KyDBEntryProperty::getChoice(int32_t index) const {
    if (index < 0 || index >= getChoiceCount()) return "";
    // A count above 0 already proves that both the service and m_db are set, so neither is tested
    // again.
    const char* entry = KyAssetServiceIF::instance()->getDBEntryName(m_db, index);
    return entry ? entry : "";
}
