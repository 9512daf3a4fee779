/*
 * Gives the image base its texture from an asset slot.
 */
#include "KyUIImageEntity.h"

const KyTypeRecord KyUIImageEntity::kTypeRecord{"KyUIImageEntity", &KyUIImageBaseEntity::kTypeRecord};

KyUIImageEntity::KyUIImageEntity() { m_image.addProperty(getProperties(), "Texture Asset"); }
