/*
 * Puts two more components, for vertex colour and depth fog, on a breakable prop as it is
 * constructed; contacts, breaking and ticking stay with the base class.
 */
#include "KyBreakableGamePropEntity.h"

#include "KyDepthFogComponent.h"
#include "KyVertexBuffer.h"
#include "KyVertexColorComponent.h"

#include <new>

const KyTypeRecord KyBreakableGamePropEntity::kTypeRecord{"KyBreakableGamePropEntity",
                                                          &KyBreakablePropEntity::kTypeRecord};

// Gives null, not an exception, when there is no memory for the entity itself.
KyEntity* KyBreakableGamePropEntity::create(const char*) { return new (std::nothrow) KyBreakableGamePropEntity(); }

KyBreakableGamePropEntity::KyBreakableGamePropEntity() {
    addComponent(new KyVertexColorComponent(this));
    addComponent(new KyDepthFogComponent(this));
}
