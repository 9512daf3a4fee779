/*
 * Registers the texture property that its getTexture hands to the base drawing.
 */
#include "KyGameImageEntity.h"

const KyTypeRecord KyGameImageEntity::kTypeRecord{"KyGameImageEntity", &KyGameImageBaseEntity::kTypeRecord};

KyGameImageEntity::KyGameImageEntity() { m_texture.addProperty(getProperties(), "Texture Asset"); }
