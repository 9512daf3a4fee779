#pragma once
// Unlocks achievement 15 when the local player lands a "LogRoll" stunt that
// touched something on the way, ending inside the node's box (the node's
// world axes scaled by its world scale; the faces are outside). Listens to
// "OnStuntFinished" for as long as it exists. Main thread only.
#include "KyEntity.h"
#include "KyVector3.h"

class KyParams;

class KyLumberjackAchievementEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kAchievement = 15;

    KyLumberjackAchievementEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool contains(const KyVector3& position) const;

private:
    void onStuntFinished(const KyParams& params);
};
