#pragma once
// Broadcasts "OnSetScreen" with the screen name: the screen's owner shows the project "Screen" in place of the current
// screen.
#include "KyScreenNameUIAction.h"

class KySetScreenUIAction : public KyScreenNameUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KySetScreenUIAction() : KyScreenNameUIAction("OnSetScreen") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
