/*
 * Ties the shared closing entity to the message box channel and names its result property.
 */
#include "KyCloseMessageBoxEntity.h"

#include "KyPopupManager.h"

const KyTypeRecord KyCloseMessageBoxEntity::kTypeRecord{"KyCloseMessageBoxEntity", &KyClosePopupEntity::kTypeRecord};

KyCloseMessageBoxEntity::KyCloseMessageBoxEntity() : KyClosePopupEntity(KyPopupManager::kMessageBoxChannel, "MessageBox Result") {}
