#pragma once
// "Trigger" fires "True" when the screen on top of the game's screen stack
// is the node's "Screen", else "False" (also for an empty stack).
#include "KyEntity.h"
#include <string>

class KyScriptComponent;

class KyIsScreenStackTopEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyIsScreenStackTopEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
    std::string m_screen;
};
