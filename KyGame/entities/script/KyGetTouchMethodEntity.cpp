/*
 * A script node that branches on the player's touch method setting. The setting is read at each
 * trigger, so a change takes effect on the next one.
 */
#include "KyGetTouchMethodEntity.h"

#include "KyConfigManager.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyGetTouchMethodEntity::kTypeRecord{"KyGetTouchMethodEntity", &KyEntity::kTypeRecord};

KyGetTouchMethodEntity::KyGetTouchMethodEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyGetTouchMethodEntity::onTrigger);
    // These names must match the ones onTrigger fires.
    for (const char* name : {"Tilt", "TouchA", "TouchB"}) m_script->addOutputPlug(name, KyParamDecl());
}

KyRetVal KyGetTouchMethodEntity::onTrigger(const KyParams& params) {
    const KyConfigManager* config = KyConfigManager::instance();
    if (!config) return KyRetVal::none();
    static const char* const kMethods[] = {"Tilt", "TouchA", "TouchB"};
    const int32_t method = config->getInt("Settings/TouchMethod");
    // The range test guards the array index; setting 1 fires "TouchA", while 3 or -1 would read
    // outside the three names.
    if (method >= 0 && method <= 2) m_script->fire(kMethods[method], params);
    return KyRetVal::none();
}
