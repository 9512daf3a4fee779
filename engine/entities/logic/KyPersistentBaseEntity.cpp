/*
 * Maps a name and two storage flags to a member of a JSON document. Derived types read through
 * readEntry and write through getEntry or storeBool; all of them go through getDocument, so reads
 * and writes agree on the document.
 */
#include "KyPersistentBaseEntity.h"

#include "KyBasicProperty.h"
#include "KyStorageManager.h"
#include "KyStringProperty.h"

const KyTypeRecord KyPersistentBaseEntity::kTypeRecord{"KyPersistentBaseEntity", &KyEntity::kTypeRecord};

KyPersistentBaseEntity::KyPersistentBaseEntity() : KyScriptEntity(150) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Save", m_save));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Cloud Save", m_cloudSave));
    getProperties().add(new KyStringProperty("Name", m_persistentName));
}

KyJsonContainer* KyPersistentBaseEntity::getDocument() const {
    KyStorageManager* sm = KyStorageManager::instance();
    if (!sm) return nullptr;
    // Tested first, so with both flags set the user data wins over the shared data.
    if (m_cloudSave) return &sm->getUserData();
    if (m_save) return &sm->getSharedData();
    return &sm->getGameData();
}

KyJsonContainer* KyPersistentBaseEntity::getEntry() {
    KyJsonContainer* document = getDocument();
    if (!document || m_persistentName.empty()) return nullptr;
    KyJsonContainer& data = (*document)["PersistentData"];
    // A missing member or one of another type becomes an empty object here; whatever non-object
    // value it held is discarded.
    if (data.getType() != KyJsonContainer::kObject) {
        data.clear();
        data.makeObject();
    }
    return &data[m_persistentName];
}

const KyJsonContainer& KyPersistentBaseEntity::readEntry() const {
    const KyJsonContainer* document = getDocument();
    if (!document) return KyJsonContainer::null;
    // Works on a const document, so unlike getEntry a read adds no members.
    return (*document)["PersistentData"][m_persistentName];
}

void KyPersistentBaseEntity::storeBool(bool value) {
    if (KyJsonContainer* entry = getEntry()) {
        // Cleared first, so the bool replaces an entry of whatever type was there.
        entry->clear();
        entry->putValue(value);
    }
}
