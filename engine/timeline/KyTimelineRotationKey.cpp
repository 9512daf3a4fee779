/*
 * Registers the three angles as separate angle properties, which convert between the degrees in
 * data and the radians that getAngles returns.
 */
#include "KyTimelineRotationKey.h"

#include "KyAngleProperty.h"

const KyTypeRecord KyTimelineRotationKey::kTypeRecord{"KyTimelineRotationKey", &KyTimelineKey::kTypeRecord};

KyTimelineRotationKey::KyTimelineRotationKey() {
    m_properties.add(new KyAngleProperty("Rot X", m_x));
    m_properties.add(new KyAngleProperty("Rot Y", m_y));
    m_properties.add(new KyAngleProperty("Rot Z", m_z));
}
