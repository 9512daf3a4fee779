#pragma once
// Euler angles: degrees per axis in data, radians per axis in memory.
#include "KyAngleProperty.h"

class KyRotation3dProperty : public KyBasicProperty<KyVector3, KyProperty::kVector3> {
public:
    using KyBasicProperty::KyBasicProperty;

    KyVector3 fromData(const KyVector3& d) const override {
        return {d.x * KyAngleProperty::kDegToRad, d.y * KyAngleProperty::kDegToRad,
                d.z * KyAngleProperty::kDegToRad};
    }
    KyVector3 toData(const KyVector3& r) const override {
        return {r.x * KyAngleProperty::kRadToDeg, r.y * KyAngleProperty::kRadToDeg,
                r.z * KyAngleProperty::kRadToDeg};
    }
};
