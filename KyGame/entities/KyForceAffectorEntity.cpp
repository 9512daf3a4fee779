/*
 * Registers an invisible region with the physics world while it is active and takes it out again
 * when it is not. The script inputs, post-load, pre-release and the destructor all go through
 * activate and deactivate, which pass the entity to m_volume as the step callback. The push itself
 * is left to derived classes.
 */
#include "KyForceAffectorEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyDynamics.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

const KyTypeRecord KyForceAffectorEntity::kTypeRecord{"KyForceAffectorEntity", &KyEntity::kTypeRecord};

KyForceAffectorEntity::KyForceAffectorEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    // Installed while the entity is being built, so a move reaches onTransformChanged whether or
    // not the region is active.
    getTransform()->setChangeCallback([this]() { onTransformChanged(); });
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", initiallyActive));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Acceleration", acceleration));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Max Speed", maxSpeed));
    m_script->addInputPlug("Activate", KyParamDecl(), [this](const KyParams&) {
        activate();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Deactivate", KyParamDecl(), [this](const KyParams&) {
        deactivate();
        return KyRetVal::none();
    });
}

// Covers an entity destroyed while still active; m_volume is still alive while a destructor body
// runs.
KyForceAffectorEntity::~KyForceAffectorEntity() { deactivate(); }

void KyForceAffectorEntity::onPostLoad() {
    if (initiallyActive) activate();
}

void KyForceAffectorEntity::onPreRelease() { deactivate(); }

void KyForceAffectorEntity::activate() {
    const KyTransformComponent* t = getTransform();
    // World scale is handed over beside the world matrix, and follow gets the same pair, so
    // joining and moving describe the region alike.
    m_volume.join(t->getWorldTransform(), t->getWorldScale(), kGroup, kMask, *this);
}

void KyForceAffectorEntity::deactivate() { m_volume.leave(*this); }

void KyForceAffectorEntity::onTransformChanged() {
    m_volume.follow(getTransform()->getWorldTransform(), getTransform()->getWorldScale());
}
