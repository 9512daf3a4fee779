#pragma once
// A 32-bit integer variable of the script graph: "Set" changes it, "Get"
// answers it, and every change fires "OnChanged" with empty params.
#include "KyScriptEntity.h"

class KyIntegerEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyIntegerEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Stores and announces the value when it differs; nothing otherwise.
    void setValue(int32_t value);
    int32_t getValue() const { return m_value; }

private:
    KyRetVal onSet(const KyParams& params);
    KyRetVal onGet(const KyParams& params);

    int m_value = 0;
};
