/*
 * Registers a volume with the out-of-bounds manager while it is enabled and takes it out again
 * when disabled, released or destroyed. Post-load and the two script plugs lead to enable and
 * disable, and m_registered keeps additions and removals paired. Derived classes supply the exact
 * shape test and the debug drawing.
 */
#include "KyOutOfBoundsBaseEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

const KyTypeRecord KyOutOfBoundsBaseEntity::kTypeRecord{"KyOutOfBoundsBaseEntity", &KyEntity::kTypeRecord};

KyOutOfBoundsBaseEntity::KyOutOfBoundsBaseEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Enabled At Start", enabledAtStart));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Recover Time", recoverTime));
    m_script->addInputPlug("Enable", KyParamDecl(), [this](const KyParams&) {
        enable();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Disable", KyParamDecl(), [this](const KyParams&) {
        disable();
        return KyRetVal::none();
    });
}

// A volume destroyed without its pre-release must not stay listed.
KyOutOfBoundsBaseEntity::~KyOutOfBoundsBaseEntity() {
    if (m_registered)
        if (KyOutOfBoundsManager* manager = KyOutOfBoundsManager::instance()) manager->removeVolume(this);
}

void KyOutOfBoundsBaseEntity::onPostLoad() {
    if (enabledAtStart) enable();
}

void KyOutOfBoundsBaseEntity::onPreRelease() { disable(); }

void KyOutOfBoundsBaseEntity::enable() {
    KyOutOfBoundsManager* manager = KyOutOfBoundsManager::instance();
    // Without a manager the flag stays false, so a later enable can still register the volume.
    if (m_registered || !manager) return;
    // The scale's length reaches a box's corners: half extents (3, 4, 12) give a radius of 13, so
    // the sphere encloses the whole box.
    manager->addVolume(this, getTransform()->getWorldPosition(), getTransform()->getWorldScale().length(), recoverTime);
    m_registered = true;
}

void KyOutOfBoundsBaseEntity::disable() {
    if (!m_registered) return;
    if (KyOutOfBoundsManager* manager = KyOutOfBoundsManager::instance()) manager->removeVolume(this);
    // Cleared even when the manager is already gone, so the destructor does not try again.
    m_registered = false;
}
