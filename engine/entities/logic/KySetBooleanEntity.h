#pragma once
// Pushes a constant from data into whatever setter it is wired to: "Trigger"
// fires "Set" with fresh params holding only "Value" (a bool).
#include "KyScriptEntity.h"

class KySetBooleanEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KySetBooleanEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);

    bool m_value = false;
};
