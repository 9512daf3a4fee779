#pragma once
// "Input" routes its params, unchanged, to "Equal" when their first value
// is an int equal to "Value" (a missing or non-int first value reads 0),
// otherwise to "NotEqual".
#include "KyScriptEntity.h"

class KyIntegerFilterEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyIntegerFilterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onInput(const KyParams& params);

    int m_value = 0;
};
