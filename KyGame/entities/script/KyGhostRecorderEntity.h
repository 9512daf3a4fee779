#pragma once
// Starts ("Start", with "Prefix") and stops ("Stop") the boat manager's
// ghost recording through the events "OnStartRecording" and
// "OnStopRecording".
#include "KyEntity.h"
#include <string>

class KyScriptComponent;

class KyGhostRecorderEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGhostRecorderEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onStart(const KyParams& params);
    KyRetVal onStop(const KyParams& params);

    KyScriptComponent* m_script;
    std::string m_prefix;
};
