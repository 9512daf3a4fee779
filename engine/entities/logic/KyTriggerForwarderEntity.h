#pragma once
// "Trigger" fires "OnTrigger" with its params: a trigger passed on under
// another name.
#include "KyScriptEntity.h"

class KyTriggerForwarderEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyTriggerForwarderEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);
};
