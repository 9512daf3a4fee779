#pragma once
// A named place in the scene that script references can point at.
#include "KyEntity.h"

class KyScriptComponent;

class KyLocatorEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyLocatorEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyScriptComponent* m_script;
};
