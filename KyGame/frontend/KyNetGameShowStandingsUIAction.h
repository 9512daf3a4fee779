#pragma once
// Broadcasts "OnNetGameShowStandings" without parameters: the online race shows its standings.
#include "KyUIAction.h"

class KyNetGameShowStandingsUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
