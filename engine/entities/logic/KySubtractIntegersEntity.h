#pragma once
// The difference A - B of the operands pulled through the returning outputs "A" and then "B":
// "A - B" answers it, "In" fires "Out" with it as one int. An absent operand
// (nothing connected, or a non-int answer) counts as 0 for A and is left
// out for B. Results wrap in 32-bit two's complement.
#include "KyScriptEntity.h"

class KySubtractIntegersEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KySubtractIntegersEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t compute() const;

private:
    KyRetVal onResult(const KyParams& params);
    KyRetVal onIn(const KyParams& params);
};
