/*
 * The script component's one input plug calls save(false) on the storage manager; without a
 * manager the trigger is ignored and still returns none.
 */
#include "KySaveSettingsEntity.h"

#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"

const KyTypeRecord KySaveSettingsEntity::kTypeRecord{"KySaveSettingsEntity", &KyEntity::kTypeRecord};

KySaveSettingsEntity::KySaveSettingsEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), [](const KyParams&) {
        if (KyStorageManager* storage = KyStorageManager::instance()) storage->save(false);
        return KyRetVal::none();
    });
}
