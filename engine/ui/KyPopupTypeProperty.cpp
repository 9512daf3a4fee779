/*
 * Offers the member names of one JSON object in the pop-up database as the choices of a string
 * property. The object is looked up again on each call, so an index holds only while the asset's
 * data stays the same.
 */
#include "KyPopupTypeProperty.h"

#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyJsonContainer.h"

KyPopupTypeProperty::KyPopupTypeProperty(const char* name, std::string& member, const char* section)
    : KyStringEnumProperty(name, member), m_section(section) {
    if (KyAssetFactory* factory = KyAssetFactory::instance()) m_db = factory->createAsset<KyDBAsset>("PopupDB");
}

KyPopupTypeProperty::~KyPopupTypeProperty() {
    // The factory is asked for again because it may be gone by now; m_db is null when the
    // constructor got no asset.
    if (KyAssetFactory* factory = KyAssetFactory::instance(); factory && m_db) factory->releaseAsset(m_db);
}

int32_t KyPopupTypeProperty::getChoiceCount() const {
    if (!m_db) return 0;
    const KyJsonContainer& section = m_db->getData()[m_section];
    return section.getType() == KyJsonContainer::kObject ? section.numMembers() : 0;
}

std::string KyPopupTypeProperty::getChoice(int32_t index) const {
    if (index < 0 || index >= getChoiceCount()) return "";
    const KyJsonContainer::Object* members = m_db->getData()[m_section].getObject();
    if (!members) return "";
    // The index is a position in the container's iteration order, so it is reached by walking:
    // index 2 passes two members and returns the third one's name.
    int32_t i = 0;
    for (const auto& member : *members)
        if (i++ == index) return member.second.name;
    return "";
}
