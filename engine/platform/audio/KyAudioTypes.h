#pragma once
// Plain records shared by the audio layer and its users. World space is
// Z-up with Y forward and right-handed, so +X is to a listener's right.
#include "KyVector3.h"

#include <cstdint>

// Position, velocity and orientation of a listener or a 3D sound.
struct KyAudio3dAttributes {
    KyVector3 position;
    KyVector3 velocity;
    KyVector3 forward{0.0f, 1.0f, 0.0f};
    KyVector3 up{0.0f, 0.0f, 1.0f};
};

// Twelve reverb properties in this fixed order; their 48 bytes are hashed
// to tell whether a blend changed, so the record has no padding.
struct KyReverbProperties {
    float decayTime;          // milliseconds
    float earlyDelay;         // milliseconds
    float lateDelay;          // milliseconds
    float hfReference;        // hertz
    float hfDecayRatio;       // percent
    float diffusion;          // percent
    float density;            // percent
    float lowShelfFrequency;  // hertz
    float lowShelfGain;       // decibels
    float highCut;            // hertz
    float earlyLateMix;       // percent
    float wetLevel;           // decibels

    static constexpr int kCount = 12;
    float* values() { return &decayTime; }
    const float* values() const { return &decayTime; }

    // The generic room every preset starts from, and the dry "off" preset.
    static constexpr KyReverbProperties generic() {
        return {1500, 7, 11, 5000, 83, 100, 100, 250, 0, 14500, 96, -8};
    }
    static constexpr KyReverbProperties off() { return {1000, 7, 11, 5000, 100, 100, 100, 250, 0, 20, 96, -80}; }
};
static_assert(sizeof(KyReverbProperties) == 48, "reverb properties are hashed as 48 bytes");

enum class KyAudioPlaybackState : int32_t { Playing, Sustaining, Stopped, Starting, Stopping };

enum class KyAudioEventProperty : int32_t { MinimumDistance, MaximumDistance };
