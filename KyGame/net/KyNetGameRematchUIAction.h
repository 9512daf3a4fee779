#pragma once
// The online results' Rematch: broadcasts "OnNetGameRematch" without
// parameters, which the online mode answers by asking every peer for the
// next race. Its bool input plugs let a screen's script ask first:
// "EveryoneFinished" (every boat in play has finished; true without boats)
// and "RematchCountdownStarted" (a local human racer carries the rematch
// countdown, 0 s or more, that the online mode's rematch state writes).
#include "KyUIAction.h"

class KyBaseGame;

class KyNetGameRematchUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyNetGameRematchUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

    static bool isEveryoneFinished();
    // The race of the online mode when it is the current mode, else null.
    static bool isRematchCountdownStarted(const KyBaseGame* race);
    static bool isRematchCountdownStarted();
};
