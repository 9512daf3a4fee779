#pragma once
// A float angle: degrees in data, radians in memory.
#include "KyBasicProperty.h"

class KyAngleProperty : public KyBasicProperty<float, KyProperty::kFloat> {
public:
    static constexpr float kDegToRad = 0.017453292f;
    static constexpr float kRadToDeg = 57.29578f;

    using KyBasicProperty::KyBasicProperty;

    float fromData(const float& degrees) const override { return degrees * kDegToRad; }
    float toData(const float& radians) const override { return radians * kRadToDeg; }
};
