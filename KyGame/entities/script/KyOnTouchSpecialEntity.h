#pragma once
// Fires "Trigger" on the UI tick after a special touch gesture of its
// "Type" ("BackPressed") reaches the screen; several before one UI tick
// fire once.
#include "KyEntity.h"
#include <cstdint>

class KyScriptComponent;

class KyOnTouchSpecialEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyOnTouchSpecialEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:

    KyScriptComponent* m_script;
    int32_t m_type = 0;
    bool m_pending = false;
};
