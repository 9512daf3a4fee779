/*
 * Exposes the key's rectangle as a property; the box track blends neighbouring keys' rectangles.
 */
#include "KyUICinematicBoxRectKey.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyUICinematicBoxRectKey::kTypeRecord{"KyUICinematicBoxRectKey", &KyTimelineKey::kTypeRecord};

KyUICinematicBoxRectKey::KyUICinematicBoxRectKey() {
    m_properties.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Rect", rect));
}
