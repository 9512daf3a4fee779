#pragma once
// Adds the constant "C" to the operand pulled through the returning output
// "A": "A + C" answers the sum, "In" fires "Out" with it as one int. An
// absent operand (nothing connected, or a non-int answer) leaves C alone.
// Sums wrap in 32-bit two's complement.
#include "KyScriptEntity.h"

class KyAddIntegerConstantEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyAddIntegerConstantEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t compute() const;

private:
    KyRetVal onSum(const KyParams& params);
    KyRetVal onIn(const KyParams& params);

    int m_constant = 0;
};
