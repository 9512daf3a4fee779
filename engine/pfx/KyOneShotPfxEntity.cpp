/*
 * Lets script plugs fire effects from the pfx manager and steer the newest one. The entity holds
 * no pointer to an effect, only m_handle, which is resolved again on every use because the effect
 * may have ended in between. Start copies the properties into the new effect, so editing them
 * later changes the next effect and not the running one.
 */
#include "KyOneShotPfxEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyMathUtil.h"
#include "KyMotionComponent.h"
#include "KyPfxManager.h"
#include "KyPfxSystemInstance.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"
#include "KyTransformComponent.h"

const KyTypeRecord KyOneShotPfxEntity::kTypeRecord{"KyOneShotPfxEntity", &KyEntity::kTypeRecord};

KyOneShotPfxEntity::KyOneShotPfxEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Effect Name", effectName));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Pfx Scale", pfxScale));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Pfx Color", pfxColor));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Enable Reflection", enableReflection));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Enable Shadow", enableShadow));

    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_script->addInputPlug("Start", KyParamDecl(), this, &KyOneShotPfxEntity::onStart);
    m_script->addInputPlug("Stop", KyParamDecl(), this, &KyOneShotPfxEntity::onStop);
    m_script->addInputPlug("Kill", KyParamDecl(), this, &KyOneShotPfxEntity::onKill);
    m_motion = addComponent(new KyMotionComponent(this, this));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
}

KyPfxSystemInstance* KyOneShotPfxEntity::getSystemInstance() const {
    const KyPfxManager* manager = KyPfxManager::instance();
    KyPfxEntity* entity = manager ? manager->getEntity(m_handle) : nullptr;
    return entity ? entity->getSystemInstance() : nullptr;
}

// The entity moves even when no effect is alive, so that the next Start fires at the current
// place.
void KyOneShotPfxEntity::onMotionUpdate() {
    getTransform()->setWorldTransform(m_motion->transform, false);
    if (KyPfxSystemInstance* system = getSystemInstance())
        system->setTransform(m_motion->transform, KyMathUtil::matrixToEulerAngles(m_motion->transform));
}

KyRetVal KyOneShotPfxEntity::onStart(const KyParams&) {
    KyPfxManager* manager = KyPfxManager::instance();
    // The handle is replaced before the result is checked: a failed Start also lets go of the
    // previous effect, which Stop and Kill can then no longer reach.
    m_handle = manager ? manager->createEntity(effectName.c_str()) : 0;
    KyPfxEntity* entity = manager ? manager->getEntity(m_handle) : nullptr;
    if (!entity) return KyRetVal::none();
    entity->setReflect(enableReflection);
    entity->setShadow(enableShadow);
    KyPfxSystemInstance& system = *entity->getSystemInstance();
    system.setScale(pfxScale);
    // Maps colour components from 0..255 to 0..1, so 51 becomes 0.2.
    constexpr float k = 1.0f / 255.0f;
    system.setColor(KyVector4(pfxColor.r * k, pfxColor.g * k, pfxColor.b * k, pfxColor.a * k));
    const KyTransformComponent& t = *getTransform();
    system.setTransform(t.getWorldTransform(), t.getWorldRotation());
    // Started last, once flags, scale, colour and transform are all in place.
    system.start();
    return KyRetVal::none();
}

KyRetVal KyOneShotPfxEntity::onStop(const KyParams&) {
    if (KyPfxSystemInstance* system = getSystemInstance()) system->stop(false);
    return KyRetVal::none();
}

KyRetVal KyOneShotPfxEntity::onKill(const KyParams&) {
    if (KyPfxSystemInstance* system = getSystemInstance()) system->stop(true);
    return KyRetVal::none();
}
