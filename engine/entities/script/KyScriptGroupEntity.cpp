/*
 * Creates a container entity whose constructor registers two properties, for the collapsed state
 * and the width, and adds no script component of its own.
 */
#include "KyScriptGroupEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyScriptGroupEntity::kTypeRecord{"KyScriptGroupEntity", &KyEntity::kTypeRecord};

KyEntity* KyScriptGroupEntity::create(const char*) { return new (std::nothrow) KyScriptGroupEntity(); }

KyScriptGroupEntity::KyScriptGroupEntity() : KyEntity(kFlagContainer) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Collapsed", m_collapsed));
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Width", m_width));
}
