#pragma once
// Fires "Trigger" when its project's tree receives "OnProjectInitialized", which the
// project passes down once when it has been initialised (its entities post-loaded). The handler
// lives from construction to destruction.
#include "KyEntity.h"

class KyScriptComponent;

class KyOnProjectInitializedEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyOnProjectInitializedEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyScriptComponent* m_script;
};
