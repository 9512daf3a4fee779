#pragma once
// Six signed 32-bit comparisons of the ints pulled through the returning
// outputs "A" and then "B"; an absent or non-int operand reads 0.
#include "KyScriptEntity.h"

class KyCompareIntegersEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCompareIntegersEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onGreater(const KyParams& params);
    KyRetVal onGreaterEqual(const KyParams& params);
    KyRetVal onLess(const KyParams& params);
    KyRetVal onLessEqual(const KyParams& params);
    KyRetVal onEqual(const KyParams& params);
    KyRetVal onNotEqual(const KyParams& params);
};
