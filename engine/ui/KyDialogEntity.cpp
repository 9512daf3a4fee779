/*
 * Sets the common pop-up entity to the dialog channel and adds the pause property.
 */
#include "KyDialogEntity.h"

const KyTypeRecord KyDialogEntity::kTypeRecord{"KyDialogEntity", &KyPopupEntity::kTypeRecord};

KyDialogEntity::KyDialogEntity() : KyPopupEntity(KyPopupManager::kDialogChannel, "Show", "") { addPauseGameProperty(); }
