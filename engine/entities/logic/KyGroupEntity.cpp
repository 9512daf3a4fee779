/*
 * Builds a container entity, attaches its layout component and exposes the "Collapsed" flag; it
 * adds no plugs, tick or event handlers.
 */
#include "KyGroupEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyGroupEntity::kTypeRecord{"KyGroupEntity", &KyEntity::kTypeRecord};

KyEntity* KyGroupEntity::create(const char*) { return new (std::nothrow) KyGroupEntity(); }

KyGroupEntity::KyGroupEntity() : KyEntity(kFlagContainer) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Collapsed", m_collapsed));
}
