#pragma once
// Shared part of the persistent script variables: the value lives in one of
// the storage manager's documents, never in the entity, as the member named
// by "Name" inside that document's "PersistentData" object. "Cloud Save"
// picks the user data (saved and sent to the cloud), else "Save" the shared
// data (saved locally), else the game data (this run only). Entities with
// the same name and storage choice share one value. Writes with an empty
// name do nothing; nothing here loads or saves the documents. Main thread.
// Its script component (width 150, enabled) carries the plugs that each
// derived type adds; the base adds none and is not an entity type.
#include "KyJsonContainer.h"
#include "KyScriptEntity.h"

#include <string>

class KyPersistentBaseEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyPersistentBaseEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool getSave() const { return m_save; }
    bool getCloudSave() const { return m_cloudSave; }
    const std::string& getPersistentName() const { return m_persistentName; }

protected:
    // The entry for writing, created (with its "PersistentData" object) when
    // missing; null without a storage manager or with an empty name.
    KyJsonContainer* getEntry();
    // The entry for reading: the shared null when absent.
    const KyJsonContainer& readEntry() const;
    // Replaces the entry with a JSON bool; nothing with an empty name.
    void storeBool(bool value);

private:
    KyJsonContainer* getDocument() const;

    bool m_save = false;
    bool m_cloudSave = false;
    std::string m_persistentName;
};
