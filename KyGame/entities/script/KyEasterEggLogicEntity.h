#pragma once
// The hidden find of a track: "SetFound" on a track of the "Tracks" sheet
// marks it found in the user data ("Stats"/"EasterEggs"/<track>) and fires
// "DoChickenPfx" the first time, then checks the find achievements; on a
// track the sheet lacks it does nothing.
#include "KyEntity.h"

class KyScriptComponent;

class KyEasterEggLogicEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyEasterEggLogicEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onSetFound(const KyParams& params);

    KyScriptComponent* m_script;
};
