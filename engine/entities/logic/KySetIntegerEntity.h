#pragma once
// Pushes a constant from data into whatever setter it is wired to: "Trigger"
// fires "Set" with fresh params holding only "Value" (an int).
#include "KyScriptEntity.h"

class KySetIntegerEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KySetIntegerEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);

    int m_value = 0;
};
