#pragma once
// Script query of the player's currency balance: "GetSC" answers what the
// profile has earned and bought less what it has spent (0 without a profile).
#include "KyEntity.h"

class KyScriptComponent;

class KyCheckCurrencyEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCheckCurrencyEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // The balance the upgrade prompt compares prices with.
    static int32_t getBalance();

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onGetSC(const KyParams& params);

    KyScriptComponent* m_script;
};
