#pragma once
// Unlocks achievement 4 when the local player lands a stunt of a level-10
// stunt group without touching anything during it. Listens to
// "OnStuntFinished" for as long as it exists. Main thread only.
#include "KyEntity.h"

class KyParams;

class KyRogueWaveAchievementEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kAchievement = 4;
    static constexpr int kStuntLevel = 10;

    KyRogueWaveAchievementEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    void onStuntFinished(const KyParams& params);
};
