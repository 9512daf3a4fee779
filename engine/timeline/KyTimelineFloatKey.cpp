/*
 * Builds a float key's properties and the name table for its curve choice. The base constructor
 * has already added "Time", so the list runs "Time", "Value", "Interpolation".
 */
#include "KyTimelineFloatKey.h"

#include "KyStaticIntEnumProperty.h"

const KyTypeRecord KyTimelineFloatKey::kTypeRecord{"KyTimelineFloatKey", &KyTimelineKey::kTypeRecord};

namespace {
// The names pair with the enum values that KyTimelineFloatTrack switches on; the row with a null
// name ends the table.
const KyStaticIntEnumProperty::Entry kInterpolations[] = {{"Set", KyTimelineFloatKey::kSet},
                                                         {"Linear", KyTimelineFloatKey::kLinear},
                                                         {"Smooth", KyTimelineFloatKey::kSmooth},
                                                         {"Sine", KyTimelineFloatKey::kSine},
                                                         {nullptr, 0}};
}  // namespace

KyTimelineFloatKey::KyTimelineFloatKey() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Value", value));
    m_properties.add(new KyStaticIntEnumProperty("Interpolation", interpolation, kInterpolations));
}
