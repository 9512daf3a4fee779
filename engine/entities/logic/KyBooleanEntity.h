#pragma once
// A boolean variable of the script graph: "Set", "SetTrue", "SetFalse" and
// "Toggle" change it, "Get" answers it, and every change fires "OnChanged"
// and then "OnChangedTrue" or "OnChangedFalse" with empty params.
#include "KyScriptEntity.h"

class KyBooleanEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyBooleanEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Stores and announces the value when it differs; nothing otherwise.
    void setValue(bool value);
    bool getValue() const { return m_value; }

private:
    KyRetVal onSet(const KyParams& params);
    KyRetVal onSetTrue(const KyParams& params);
    KyRetVal onSetFalse(const KyParams& params);
    KyRetVal onToggle(const KyParams& params);
    KyRetVal onGet(const KyParams& params);

    bool m_value = false;
};
