#include "KyAnimatedGamePropEntity.h"

#include "KyCollisionFilterProperties.h"

#include <new>

const KyTypeRecord KyAnimatedGamePropEntity::kTypeRecord{"KyAnimatedGamePropEntity", &KyAnimatedPropEntity::kTypeRecord};

KyEntity* KyAnimatedGamePropEntity::create(const char*) { return new (std::nothrow) KyAnimatedGamePropEntity(); }

KyAnimatedGamePropEntity::KyAnimatedGamePropEntity() {
    addCollisionGroupProperty(getProperties(), m_collisionGroup);
    // The mask's bits as one unsigned word: the same object, seen unsigned.
    addCollisionMaskProperties(getProperties(), reinterpret_cast<uint32_t&>(m_collisionMask));
}
