#pragma once
// "Trigger" fires the outputs "1" to "8" in that order, each with its params.
#include "KyScriptEntity.h"

class KyTriggerArrayEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr int32_t kOutputs = 8;

    KyTriggerArrayEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);
};
