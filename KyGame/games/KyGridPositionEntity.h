#pragma once
// A starting-grid slot. "Type" "Standard" adds it to the boat manager's grid
// while it is in play (its entity name orders the slots); "Time Trial" makes
// it the single slot of a lone boat. A boat is placed at its position facing
// its forward (Y) axis. The boost start of a boat placed on it fires its
// output "OnBoostStart" with the boat. Main thread only.
#include "KyEntity.h"
#include "KyVector3.h"

#include <string>

class KyScriptComponent;

class KyGridPositionEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyGridPositionEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    const std::string& getType() const { return m_type; }
    void setType(const std::string& type) { m_type = type; }
    KyVector3 getPosition() const;
    KyVector3 getForward() const;
    KyScriptComponent* getScript() const { return m_script; }

private:
    std::string m_type = "Standard";
    KyScriptComponent* m_script;
};
