#pragma once
// "Trigger" has the storage manager write the documents to disk (no cloud
// upload), which is what keeps the settings screens' changes. Main thread
// only.
#include "KyEntity.h"

class KyScriptComponent;

class KySaveSettingsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KySaveSettingsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyScriptComponent* m_script;
};
