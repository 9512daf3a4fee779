#pragma once
// One "PropDB" entry as the game's physical props read it: what breaks them,
// what a break costs the boat, and the shake sent to whoever broke them. A
// missing member reads as false or 0. Speeds are kept in metres per second
// (the data holds miles per hour).
#include <string>

class KyAsset;
class KyEntity;
class KyJsonContainer;

struct KyPropTuning {
    static constexpr float kMphToMetres = 0.44704f;
    // Speed penalties at or below this give the prop no contact response.
    static constexpr float kMinPenalty = 1.1920929e-7f;

    bool thresholdNormal = false;
    float thresholdSpeed = 0.0f;
    float speedPenalty = 0.0f;
    float gamePadVibration = 0.0f;
    float shakeMagnitude = 0.0f;
    float shakeDuration = 0.0f;
    float shakeFalloff = 0.0f;
    float shakeFrequency = 0.0f;

    void read(const KyJsonContainer& entry);
    // The entry `type` of the "PropDB" asset `db` (a KyDBAsset); all zero
    // when either is missing.
    void read(const KyAsset* db, const std::string& type);
    // "OnCameraShake" with the four shake values, to `target` when there is one.
    void sendShake(KyEntity* target) const;
};
