/*
 * Scales a stunt's clip length by its group's playback speed: 3 s at factor 1.5 last 2 s.
 */
#include "KyStunt.h"

#include "KyStuntGroup.h"

float KyStunt::getDuration() const {
    return group && group->timeFactor > 0.0f ? animationLength / group->timeFactor : 0.0f;
}
