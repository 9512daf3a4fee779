/*
 * Binds the "Text" property to the string that getText() hands out.
 */
#include "KyUINewsTextEntity.h"

#include "KyStringProperty.h"

const KyTypeRecord KyUINewsTextEntity::kTypeRecord{"KyUINewsTextEntity", &KyUITextBaseEntity::kTypeRecord};

KyUINewsTextEntity::KyUINewsTextEntity() { getProperties().add(new KyStringProperty("Text", m_text)); }
