#pragma once
// Passes on ("In" to "Out") the events that name a boat with a human
// driver; with "Local" only one on this machine, with "Single Player" only
// while exactly one local human boat is in play.
#include "KyEntity.h"

class KyScriptComponent;

class KyHumanFilterEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyHumanFilterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onIn(const KyParams& params);

    KyScriptComponent* m_script;
    bool m_local = true;
    bool m_singlePlayer = false;
};
