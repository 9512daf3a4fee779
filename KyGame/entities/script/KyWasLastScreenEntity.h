#pragma once
// "Trigger" fires "True" when the front-end screen to return to is the
// node's "Screen", else "False".
#include "KyEntity.h"
#include <string>

class KyScriptComponent;

class KyWasLastScreenEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyWasLastScreenEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
    std::string m_screen;
};
