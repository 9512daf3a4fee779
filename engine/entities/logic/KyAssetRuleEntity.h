#pragma once
// "Trigger" fires "True" when the asset rule named by "Rule" holds for the
// running program, else "False", with its params. "Rule" offers the rule
// names of the asset metadata that existed when the entity was built; an
// unknown or empty name holds false.
#include "KyScriptEntity.h"

#include <string>

class KyAssetRuleEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyAssetRuleEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);

    std::string m_rule;
};
