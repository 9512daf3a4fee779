#pragma once
// A sound as level designers describe it: event name (without "event:/"),
// volume in decibels (only values below 0 change the event's volume) and
// minimum and maximum distance (negative keeps the event's own).
#include "KyVector3.h"

#include <string>

struct KyAudioEventSettings {
    std::string name;
    float volume = 0.0f;
    float minDistance = -1.0f;
    float maxDistance = -1.0f;

    void playOneShot3d(const KyVector3& position) const;
    // The event's distances with this description's non-negative values in
    // their place; false for an unknown or 2D event.
    bool getDistanceRange(float& minDistance, float& maxDistance) const;
};
