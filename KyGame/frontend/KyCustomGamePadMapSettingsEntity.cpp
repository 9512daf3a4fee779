/*
 * Defines the type record, which names KyCustomMapSettingsEntity as the parent type.
 */
#include "KyCustomGamePadMapSettingsEntity.h"

const KyTypeRecord KyCustomGamePadMapSettingsEntity::kTypeRecord{"KyCustomGamePadMapSettingsEntity", &KyCustomMapSettingsEntity::kTypeRecord};
