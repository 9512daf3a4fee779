/*
 * Offers the screen stack as a choice from the list that KySetScreenStackUIAction uses, and
 * applies it when the action runs.
 */
#include "KyNetGameLeaveMatchEntity.h"

#include "KyJsonContainer.h"
#include "KyJsonObjectEnumProperty.h"
#include "KyNetGameManager.h"
#include "KyParams.h"
#include "KySetScreenStackUIAction.h"
#include "KyStorageManager.h"

const KyTypeRecord KyNetGameLeaveMatchEntity::kTypeRecord{"KyNetGameLeaveMatchEntity", &KyUIAction::kTypeRecord};

KyNetGameLeaveMatchEntity::KyNetGameLeaveMatchEntity() {
    getProperties().add(
        new KyJsonObjectEnumProperty("Screen Stack", m_stack, KySetScreenStackUIAction::screenStacks()));
}

// Each half runs only if its manager exists. leaveMatch() merely pulses LeaveRequested, so the
// match is still on when this returns.
KyRetVal KyNetGameLeaveMatchEntity::doAction(const KyParams&) {
    if (KyStorageManager* storage = KyStorageManager::instance())
        storage->getGameData()["InitialScreenStack"].putValue(m_stack);
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->leaveMatch();
    return KyRetVal::none();
}
