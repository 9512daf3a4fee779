/*
 * Forwards a script input to the game services. The achievement number is read when the plug
 * fires, so a later change of the property still counts.
 */
#include "KyUnlockAchievementEntity.h"

#include "KyBasicProperty.h"
#include "KyGameServicesManager.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyUnlockAchievementEntity::kTypeRecord{"KyUnlockAchievementEntity", &KyEntity::kTypeRecord};

KyUnlockAchievementEntity::KyUnlockAchievementEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    getProperties().add(new KyBasicProperty<int32_t, KyProperty::kInt>("Achievement", achievement));
    m_script->addInputPlug("Unlock", KyParamDecl(), [this](const KyParams&) {
        // Without a services instance nothing happens, and the script gets the same empty return.
        if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->unlockAchievement(achievement);
        return KyRetVal::none();
    });
}
