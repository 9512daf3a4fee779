#pragma once
// Buys one level of a stat ("Stat": "Accel", "Speed", "Handling" or
// "Boost") for the profile's current boat. "IsMaxed": the stat is at the
// boat's maximum level; "CanAfford": the currency balance covers the
// upgrade price; "Purchase": the profile's purchase (which saves at once)
// fires "OnSuccess" and then "OnMaxed" when that reached the maximum, or
// "OnFailure" when it is refused. Main thread only.
#include "KyEntity.h"

#include <string>

class KyScriptComponent;

class KyPurchaseUpgradeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyPurchaseUpgradeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }
    void setStat(const std::string& stat) { m_stat = stat; }
    bool isMaxed() const;
    bool canAfford() const;

private:
    KyScriptComponent* m_script;
    std::string m_stat;
};
