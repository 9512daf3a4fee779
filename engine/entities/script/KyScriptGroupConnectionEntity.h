#pragma once
// A relay across a script group's boundary: whatever fires "In" fires
// "Out" with the same params object, adding exactly one call and nothing
// else. Not a registered type itself; KyScriptGroupInputEntity and
// KyScriptGroupOutputEntity are.
#include "KyScriptEntity.h"

class KyScriptGroupConnectionEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyScriptGroupConnectionEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onIn(const KyParams& params);

    KyScriptPlug* m_in;
    KyScriptPlug* m_out;
};
