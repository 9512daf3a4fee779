/*
 * Ties the shared closing entity to the dialog channel and names its result property.
 */
#include "KyCloseDialogEntity.h"

#include "KyPopupManager.h"

const KyTypeRecord KyCloseDialogEntity::kTypeRecord{"KyCloseDialogEntity", &KyClosePopupEntity::kTypeRecord};

KyCloseDialogEntity::KyCloseDialogEntity() : KyClosePopupEntity(KyPopupManager::kDialogChannel, "Dialog Result") {}
