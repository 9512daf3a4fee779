/*
 * Copies a pair of ambient colours into the light manager: the script plug calls onTrigger, which
 * calls apply. Changing the entity's colours does not reach the manager until apply runs.
 */
#include "KyAmbientLightEntity.h"

#include "KyBasicProperty.h"
#include "KyLightManager.h"
#include "KyNotifyProperty.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyAmbientLightEntity::kTypeRecord{"KyAmbientLightEntity", &KyEntity::kTypeRecord};

KyAmbientLightEntity::KyAmbientLightEntity() : KyEntity(0) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Default Light", defaultLight));
    getProperties().add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    getProperties().add(new KyBasicProperty<KyColor, KyProperty::kColor>("Foliage Color", foliageColor));
    getProperties().add(new KyNotifyProperty("Apply"));
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyAmbientLightEntity::onTrigger);
}

void KyAmbientLightEntity::apply() {
    KyLightManager* lights = KyLightManager::instance();
    // With no manager the call does nothing and remembers nothing, so the plug has to fire again
    // once a manager exists.
    if (!lights) return;
    lights->ambientLight.color = color;
    lights->ambientLight.foliageColor = foliageColor;
}

KyRetVal KyAmbientLightEntity::onTrigger(const KyParams&) {
    apply();
    return KyRetVal::none();
}
