#pragma once
// "Trigger" pulls the bool "Operand" and fires "True" or "False" with the
// incoming params; an operand that answers anything but a bool (nothing
// connected, for one) fires neither.
#include "KyScriptEntity.h"

class KyIfEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyIfEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);
};
