/*
 * Defines the type record, which names KyCustomMapSettingsEntity as the parent type.
 */
#include "KyCustomKeyboardMapSettingsEntity.h"

const KyTypeRecord KyCustomKeyboardMapSettingsEntity::kTypeRecord{"KyCustomKeyboardMapSettingsEntity", &KyCustomMapSettingsEntity::kTypeRecord};
