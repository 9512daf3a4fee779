/*
 * Adds an orbit key's three properties after the inherited "Time"; both angles use the angle
 * property, distance a plain float.
 */
#include "KyTimelineOrbitKey.h"

#include "KyAngleProperty.h"

const KyTypeRecord KyTimelineOrbitKey::kTypeRecord{"KyTimelineOrbitKey", &KyTimelineKey::kTypeRecord};

KyTimelineOrbitKey::KyTimelineOrbitKey() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Distance", distance));
    m_properties.add(new KyAngleProperty("Yaw", yaw));
    m_properties.add(new KyAngleProperty("Pitch", pitch));
}
