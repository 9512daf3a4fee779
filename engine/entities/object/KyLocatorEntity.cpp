/*
 * Builds an entity with one script component on top of KyEntity; create returns null when the
 * entity cannot be allocated.
 */
#include "KyLocatorEntity.h"

#include "KyScriptComponent.h"

#include <new>

const KyTypeRecord KyLocatorEntity::kTypeRecord{"KyLocatorEntity", &KyEntity::kTypeRecord};

KyEntity* KyLocatorEntity::create() { return new (std::nothrow) KyLocatorEntity(); }

KyLocatorEntity::KyLocatorEntity() : KyEntity(0) { m_script = addComponent(new KyScriptComponent(this, 150, true)); }
