#pragma once
// Compares the int pulled through the returning output "Integer" (0 when
// absent) with the constant "Constant", signed 32-bit.
#include "KyScriptEntity.h"

class KyCompareIntegerToConstantEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCompareIntegerToConstantEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onGreater(const KyParams& params);
    KyRetVal onGreaterEqual(const KyParams& params);
    KyRetVal onLess(const KyParams& params);
    KyRetVal onLessEqual(const KyParams& params);
    KyRetVal onEqual(const KyParams& params);
    int32_t pullOperand() const;

    int m_constant = 0;
    KyScriptPlug* m_integer;
};
