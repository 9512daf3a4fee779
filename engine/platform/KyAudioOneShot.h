#pragma once
// Fire-and-forget sounds nobody holds: the instance is started and released
// at once, and the audio layer frees it when it ends. Unknown events play
// nothing. Also the wire sphere with which emitters show their range.
// Main thread only.
#include "KyColor.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>

void playOneShotEvent(const char* name);
// Volume in decibels (only below 0 applies), distances negative to keep the
// event's own; the sound sits at `position` without velocity.
void playOneShotEvent3d(const char* name, const KyVector3& position, float volume, float minDistance,
                        float maxDistance);

// 10^(dB / 20).
float audioDecibelsToLinear(float decibels);

// Segments of a debug sphere of the radius: 8 up to radius 10, 64 from
// radius 1000, growing with the surface area between; 0 for radius <= 0.
int32_t debugSphereSegments(float radius);
// Draws the sphere through the layout drawing hook; nothing for radius <= 0.
void drawDebugSphere(const KyColor& color, float radius, const KyMatrix& transform);
