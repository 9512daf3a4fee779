/*
 * Defines an effect's root node and publishes its running time as a property.
 */
#include "KyPfxSystem.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyPfxSystem::kTypeRecord{"KyPfxSystem", &KyPfxNode::kTypeRecord};

KyPfxSystem::KyPfxSystem() { m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Duration", m_duration)); }
