#pragma once
// Passes the first "In" to "Out" with its params and blocks the following
// ones until "Reset"; "SetShot" blocks without firing. The shot flag starts
// false and is not saved.
#include "KyScriptEntity.h"

class KyOneShotFilterEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyOneShotFilterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool isShot() const { return m_shot; }

private:
    KyRetVal onIn(const KyParams& params);
    KyRetVal onResetInput(const KyParams& params);
    KyRetVal onSetShot(const KyParams& params);

    bool m_shot = false;
};
