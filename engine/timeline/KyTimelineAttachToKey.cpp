/*
 * Binds each field of the attach key to a named property, so the strings here are the names under
 * which the values are found. The three offset components are plain floats.
 */
#include "KyTimelineAttachToKey.h"

#include "KyAngleProperty.h"
#include "KyStringProperty.h"

const KyTypeRecord KyTimelineAttachToKey::kTypeRecord{"KyTimelineAttachToKey", &KyTimelineKey::kTypeRecord};

KyTimelineAttachToKey::KyTimelineAttachToKey() {
    m_properties.add(new KyStringProperty("Target", target));
    m_properties.add(new KyStringProperty("Bone", bone));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Rel Pos X", relPosition.x));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Rel Pos Y", relPosition.y));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Rel Pos Z", relPosition.z));
    // relRotation stays in radians in memory: KyTimelineAttachTrack passes it unconverted to
    // eulerAnglesToMatrix.
    m_properties.add(new KyAngleProperty("Rel Rot X", relRotation.x));
    m_properties.add(new KyAngleProperty("Rel Rot Y", relRotation.y));
    m_properties.add(new KyAngleProperty("Rel Rot Z", relRotation.z));
}
