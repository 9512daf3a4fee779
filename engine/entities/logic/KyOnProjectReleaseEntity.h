#pragma once
// Fires "Trigger" when its project's tree receives "OnProjectRelease", which the
// project passes down once when it is about to be released. The handler
// lives from construction to destruction.
#include "KyEntity.h"

class KyScriptComponent;

class KyOnProjectReleaseEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyOnProjectReleaseEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyScriptComponent* m_script;
};
