/*
 * Wipes the career in memory first and writes it out second; a missing game or storage manager
 * skips only its own half.
 */
#include "KyResetUserDataEntity.h"

#include "KyGameManager.h"
#include "KyJsonContainer.h"
#include "KyStorageManager.h"

const KyTypeRecord KyResetUserDataEntity::kTypeRecord{"KyResetUserDataEntity", &KyGameActionEntity::kTypeRecord};

KyResetUserDataEntity::KyResetUserDataEntity() = default;

KyRetVal KyResetUserDataEntity::onTrigger(const KyParams&) {
    if (KyGameManager* game = KyGameManager::instance()) game->resetProfile();
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        storage->getUserData().clear();
        // Must follow clear(), or the old data would be written.
        storage->save(true);
    }
    return KyRetVal::none();
}
