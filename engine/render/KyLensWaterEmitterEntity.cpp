/*
 * Turns a placed entity into a droplet source by keeping it registered with the lens-water manager
 * while it is active. Level load, the script inputs, level release and the destructor all go
 * through activate() and deactivate(), so m_active stays the one guard on registration. While
 * registered, the manager asks for a rate at each ticked viewport's eye position.
 */
#include "KyLensWaterEmitterEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfxUtil.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

#include <new>

const KyTypeRecord KyLensWaterEmitterEntity::kTypeRecord{"KyLensWaterEmitterEntity", &KyEntity::kTypeRecord};

// Returns null when memory runs out instead of throwing, so the result needs a check.
KyEntity* KyLensWaterEmitterEntity::create() { return new (std::nothrow) KyLensWaterEmitterEntity(); }

KyLensWaterEmitterEntity::KyLensWaterEmitterEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", m_initiallyActive));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Radius", m_radius));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Drops Per Second", m_dropsPerSecond));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Activate", KyParamDecl(), [this](const KyParams&) {
        activate();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Deactivate", KyParamDecl(), [this](const KyParams&) {
        deactivate();
        return KyRetVal::none();
    });
}

// An entity freed without its level release must not stay registered.
KyLensWaterEmitterEntity::~KyLensWaterEmitterEntity() { deactivate(); }

// The constructor cannot make this choice, since there m_initiallyActive still holds its default
// of true.
void KyLensWaterEmitterEntity::onPostLoad() {
    if (m_initiallyActive) activate();
}

void KyLensWaterEmitterEntity::onPreRelease() { deactivate(); }

void KyLensWaterEmitterEntity::activate() {
    // The manager would register a second add as a second source, and one removal takes out just
    // one entry.
    if (m_active) return;
    if (KyLensWaterManager* manager = KyLensWaterManager::instance()) manager->addEmitter(this);
    m_active = true;
}

void KyLensWaterEmitterEntity::deactivate() {
    // Makes the destructor's call do nothing when onPreRelease() has already run.
    if (!m_active) return;
    if (KyLensWaterManager* manager = KyLensWaterManager::instance()) manager->removeEmitter(this);
    m_active = false;
}

float KyLensWaterEmitterEntity::getDropsPerSecond(const KyVector3& cameraPosition) const {
    const KyVector3 d = cameraPosition - getTransform()->getWorldTransform().getTranslation();
    // Compares squares to avoid a root, and there is no falloff. With radius 25, a camera 20 away
    // gives 400 against 625 and gets the full rate, while one 30 away gives 900 and gets 0. A
    // camera exactly on the radius still counts.
    return d.lengthSquared() > m_radius * m_radius ? 0.0f : m_dropsPerSecond;
}

void KyLensWaterEmitterEntity::drawLayout(const Ky3dLayoutDrawParams& params) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!params.draw || !params.camera || !util) return;
    // Only the translation is taken, so the entity's rotation and scale do not distort the sphere,
    // just as they do not affect the distance test in getDropsPerSecond().
    KyMatrix place = KyMatrix::kIdentity;
    place.setTranslation(getTransform()->getWorldTransform().getTranslation());
    util->drawSphereLines(KyColor(255, 255, 0, 255), m_radius, 8, 8, place * params.camera->getViewProjection());
}
