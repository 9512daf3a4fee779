#pragma once
// Fires "Set" with ("Set Branch A", "Set Branch B", "Branch A Prob.",
// "Branch B Prob."); wired to an AI waypoint's "UpdateBranchProbabilities"
// it replaces the weights whose flag is set and renormalises the two.
// Main thread only.
#include "KyGameActionEntity.h"

class KySetTrackBranchProbabilities : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KySetTrackBranchProbabilities();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    bool setBranchA = true, setBranchB = true;
    float branchA = 1.0f, branchB = 1.0f;
};
