/*
 * Adds the three coordinates as separate float properties after the inherited "Time", so each
 * loads and saves under its own name.
 */
#include "KyTimelinePositionKey.h"

const KyTypeRecord KyTimelinePositionKey::kTypeRecord{"KyTimelinePositionKey", &KyTimelineKey::kTypeRecord};

KyTimelinePositionKey::KyTimelinePositionKey() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Pos X", m_x));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Pos Y", m_y));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Pos Z", m_z));
}
