/*
 * Defines the type record that places the plain container under KyEntity.
 */
#include "KyContainerEntity.h"

const KyTypeRecord KyContainerEntity::kTypeRecord{"KyContainerEntity", &KyEntity::kTypeRecord};
