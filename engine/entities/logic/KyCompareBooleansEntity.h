#pragma once
// "A == B" pulls the bools "A" and then "B" through returning outputs and
// answers whether they are equal; an absent or non-bool operand reads false.
#include "KyScriptEntity.h"

class KyCompareBooleansEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCompareBooleansEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onEqual(const KyParams& params);
};
