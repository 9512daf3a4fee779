/*
 * Registers the property "Text" over the same string that getText hands out.
 */
#include "KyUIDebugTextEntity.h"

#include "KyStringProperty.h"

const KyTypeRecord KyUIDebugTextEntity::kTypeRecord{"KyUIDebugTextEntity", &KyUITextBaseEntity::kTypeRecord};

KyUIDebugTextEntity::KyUIDebugTextEntity() { getProperties().add(new KyStringProperty("Text", m_text)); }
