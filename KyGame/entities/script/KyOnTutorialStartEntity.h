#pragma once
// Fires "OnTutorialStart" when the tutorial starts, after putting the
// player's human driver into tutorial mode (its own gestures and boost
// button then act only through the tutorial logic).
#include "KyEntity.h"

class KyScriptComponent;

class KyOnTutorialStartEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyOnTutorialStartEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    void onTutorialStart();

    KyScriptComponent* m_script;
};
