#pragma once
// The plain check box: its value is the property "Checked". "SetChecked"
// and "setUnchecked" set it without firing "OnChecked" or "OnUnchecked";
// only a toggle fires them. Main thread only.
#include "KyCheckBoxBaseEntity.h"

class KyCheckBoxEntity : public KyCheckBoxBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCheckBoxEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool getValue() override { return m_checked; }
    void setValue(bool value) override { m_checked = value; }

private:
    bool m_checked = false;
};
