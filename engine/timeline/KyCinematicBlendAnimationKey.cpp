/*
 * Registers the weight as a property; the animation track reads the member directly when it
 * blends.
 */
#include "KyCinematicBlendAnimationKey.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyCinematicBlendAnimationKey::kTypeRecord{"KyCinematicBlendAnimationKey", &KyTimelineKey::kTypeRecord};

KyCinematicBlendAnimationKey::KyCinematicBlendAnimationKey() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Weight", weight));
}
