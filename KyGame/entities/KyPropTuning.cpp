/*
 * Loads a prop's break tuning from its data entry and sends the camera shake built from it. The
 * asset overload finds the entry and passes it to the container overload, which overwrites every
 * field, so an object can be read into again without keeping old values.
 */
#include "KyPropTuning.h"

#include "KyDBAsset.h"
#include "KyEntity.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyParams.h"

#include <cmath>

namespace {
// Non-finite values read as 0: they would spread through every speed test.
float finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

void KyPropTuning::read(const KyJsonContainer& entry) {
    thresholdNormal = entry["Threshold Normal"].asBool();
    // Converted inside the check, so an overflow in the product also becomes 0; 50 in the data is
    // stored as 22.352.
    thresholdSpeed = finite(entry["Threshold Speed"].asFloat() * kMphToMetres);
    speedPenalty = finite(entry["Speed Penalty"].asFloat());
    gamePadVibration = finite(entry["GamePad Vibration"].asFloat());
    const KyJsonContainer& shake = entry["Camera Shake"];
    shakeMagnitude = finite(shake["Magnitude"].asFloat());
    shakeDuration = finite(shake["Duration"].asFloat());
    shakeFalloff = finite(shake["Falloff Time"].asFloat());
    shakeFrequency = finite(shake["Frequency"].asFloat());
}

void KyPropTuning::read(const KyAsset* db, const std::string& type) {
    const bool known = db && db->isA<KyDBAsset>() && !type.empty();
    // An unknown entry takes the same path with the null container, which resets the earlier
    // values.
    read(known ? static_cast<const KyDBAsset*>(db)->getData()[type.c_str()] : KyJsonContainer::null);
}

void KyPropTuning::sendShake(KyEntity* target) const {
    if (!target) return;
    KyParams p;
    // The values travel without names, so their order is part of the event's contract.
    p.addFloat(shakeMagnitude);
    p.addFloat(shakeDuration);
    p.addFloat(shakeFalloff);
    p.addFloat(shakeFrequency);
    target->handleEvent(hashFnv32("OnCameraShake"), p);
}
