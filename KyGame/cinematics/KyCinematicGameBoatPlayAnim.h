#pragma once
// The "Play Anim" note of a game boat's layer: picks one of its non-empty
// clip names "Anim 1" to "Anim 8" at random (the engine's shared
// generator) and queues it on the created boat's cinematic driver with the
// key's duration and blend times. Nothing without names, without a boat
// or on any other layer.
#include "KyTimelineNoteKey.h"

#include <string>
#include <vector>

class KyCinematicGameBoatPlayAnim : public KyTimelineNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kAnimCount = 8;
    static KyTimelineKey* create() { return new KyCinematicGameBoatPlayAnim(); }

    KyCinematicGameBoatPlayAnim();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void fire() override;

    // The (r+1)-th non-empty name for a draw r in [0, n); "" without names.
    // Draws only when there is a name.
    std::string chooseAnimation() const;
    int32_t countAnimations() const;

    float duration = 0.0f;
    float blendInTime = 0.0f;
    float blendOutTime = 0.0f;
    std::string anims[kAnimCount];
};
