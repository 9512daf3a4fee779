#pragma once
// "A == B" pulls the texts "B" and then "A" through returning outputs and
// answers whether they are equal byte for byte (case-sensitive); an absent
// or non-string operand reads as the empty text.
#include "KyScriptEntity.h"

#include <string>

class KyCompareStringsEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCompareStringsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onEqual(const KyParams& params);
};
