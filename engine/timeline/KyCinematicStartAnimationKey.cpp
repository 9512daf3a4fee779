/*
 * Registers the key's three playback values as named properties, bound to the public fields that
 * hold their defaults, so loading or editing a property changes the field directly.
 */
#include "KyCinematicStartAnimationKey.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyCinematicStartAnimationKey::kTypeRecord{"KyCinematicStartAnimationKey", &KyTimelineKey::kTypeRecord};

KyCinematicStartAnimationKey::KyCinematicStartAnimationKey() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Time", startTime));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Time Factor", timeFactor));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Looping", looping));
}
