#pragma once
// "Trigger" fires "Pass" when the tick manager's measured frame rate is at
// least "Threshold", else "Fail", both with empty params (the incoming ones
// are not passed on). Without a tick manager the rate reads 0.
#include "KyScriptEntity.h"

class KyCheckFPSEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCheckFPSEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);

    int m_threshold = 30;
};
