#pragma once
// Broadcasts "SetDefaultPauseMenu" with the screen name: later pauses without a screen of their own open the project "Screen".
#include "KyScreenNameUIAction.h"

class KySetDefaultPauseMenuUIAction : public KyScreenNameUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KySetDefaultPauseMenuUIAction() : KyScreenNameUIAction("SetDefaultPauseMenu") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
