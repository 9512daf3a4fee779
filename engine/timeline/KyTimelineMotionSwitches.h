#pragma once
// The four switches that the interpolating motion tracks share, added to a
// track's properties in this order: "Ease In", "Ease Out", "Pre Sustain",
// "Post Sustain", all on by default.
#include "KyBasicProperty.h"
#include "KyProperties.h"

struct KyTimelineMotionSwitches {
    bool easeIn = true;
    bool easeOut = true;
    bool preSustain = true;
    bool postSustain = true;

    void addTo(KyProperties& properties) {
        properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Ease In", easeIn));
        properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Ease Out", easeOut));
        properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Pre Sustain", preSustain));
        properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Post Sustain", postSustain));
    }
    bool eases() const { return easeIn || easeOut; }
};
