#pragma once
// Broadcasts "OnPushScreen" with the screen name: the screen's owner puts the current screen on the screen stack and
// shows the project "Screen".
#include "KyScreenNameUIAction.h"

class KyPushScreenUIAction : public KyScreenNameUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyPushScreenUIAction() : KyScreenNameUIAction("OnPushScreen") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
