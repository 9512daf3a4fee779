#pragma once
// A float fraction: percent in data, a fraction in memory.
#include "KyBasicProperty.h"

class KyPercentageProperty : public KyBasicProperty<float, KyProperty::kFloat> {
public:
    using KyBasicProperty::KyBasicProperty;

    float fromData(const float& percent) const override { return percent * 0.01f; }
    float toData(const float& fraction) const override { return fraction * 100.0f; }
};
