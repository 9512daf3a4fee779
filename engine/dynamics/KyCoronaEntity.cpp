/*
 * Ties a corona sprite to an entity, with its drawing, visibility test, spin, script plugs and
 * motion. The constructor wires the callbacks, onLoadFinished sets up bounds and texture from the
 * loaded properties, and onPostLoad shows the sprite if wanted and registers the tick. Each tick
 * tests visibility and advances the spin phase, which drawMatrix turns into a rotation at draw
 * time. The transform's change callback runs updateBounds, so the draw component's box follows the
 * entity.
 */
#include "KyCoronaEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfxDrawParams.h"
#include "KyGfxUtil.h"
#include "KyMotionComponent.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <cmath>
#include <new>

const KyTypeRecord KyCoronaEntity::kTypeRecord{"KyCoronaEntity", &KyEntity::kTypeRecord};

KyEntity* KyCoronaEntity::create(const char*) { return new (std::nothrow) KyCoronaEntity(); }

KyCoronaEntity::KyCoronaEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    m_corona.addProperties(p, textureName);
    p.add(new KyAngleProperty("Rotation Speed", rotationSpeed));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Rotation Axis", rotationAxis));

    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_draw->show();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_draw->hide();
        return KyRetVal::none();
    });
    m_motion = addComponent(new KyMotionComponent(this, this));
    getTransform()->setChangeCallback([this]() { updateBounds(); });
}

KyCoronaEntity::~KyCoronaEntity() {
    // Covers an entity destroyed without onPreRelease, so that the tick manager does not go on
    // calling it.
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyCoronaEntity::onLoadFinished() {
    const float r = m_corona.queryRadius;
    m_layout->setLocalBounds(KyAabb(KyVector3(-r, -r, -r), KyVector3(r, r, r)));
    m_corona.loadTexture(textureName);
    // Loading may have changed the query radius without moving the entity, so the change callback
    // alone is not enough.
    updateBounds();
}

void KyCoronaEntity::onPostLoad() {
    if (initiallyVisible) m_draw->show();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyCoronaEntity::tickCorona, KyTickPhase::Corona);
    // A zero axis spins about nothing rather than about NaNs.
    if (rotationAxis.lengthSquared() > 0.0f) rotationAxis.normalize();
    else rotationAxis = KyVector3(0.0f, 0.0f, 1.0f);
}

void KyCoronaEntity::onPreRelease() {
    m_draw->hide();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyCoronaEntity::onMotionUpdate() { getTransform()->setWorldTransform(m_motion->transform, true); }

void KyCoronaEntity::updateBounds() {
    // This box is in world space, unlike the layout's local one. It uses only the translation, so
    // turning or scaling the entity does not resize it.
    const KyVector3 c = getTransform()->getWorldTransform().getTranslation();
    const float r = m_corona.queryRadius;
    m_draw->updateVisibility(KyAabb(c - KyVector3(r, r, r), c + KyVector3(r, r, r)));
}

void KyCoronaEntity::tickCorona(float dt) {
    m_corona.testVisibility(getTransform()->getWorldTransform().getTranslation());
    // The phase counts turns: at 3.1415927 radians per second a dt of 0.5 adds 0.25. From 0.9 that
    // gives 1.15, which wraps to 0.15; a negative speed takes 0.1 to -0.15, which wraps to 0.85.
    const float phase = m_phase + dt * rotationSpeed / 6.2831855f;
    m_phase = phase - std::floor(phase);
    // A tiny negative phase can round to exactly 1 after the wrap, and a NaN would otherwise stay
    // for good. The negated test catches both.
    if (!(m_phase >= 0.0f && m_phase < 1.0f)) m_phase = 0.0f;
}

KyMatrix KyCoronaEntity::drawMatrix() const {
    const KyMatrix& world = getTransform()->getWorldTransform();
    if (rotationSpeed == 0.0f) return world;
    KyMatrix spin;
    spin.setAxisRotation(rotationAxis, m_phase * 6.2831855f);
    // The left factor applies first, so the sprite spins about its own origin; swapped, it would
    // circle the world's origin.
    return spin * world;
}

void KyCoronaEntity::draw(const KyGfxDrawParams& params) { m_corona.draw(drawMatrix(), params); }

void KyCoronaEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.draw || !params.camera) return;
    KyMatrix at;
    // Built from the translation alone, so the sphere shows the query radius unaffected by the
    // entity's scale.
    at.setTranslation(getTransform()->getWorldTransform().getTranslation());
    util->drawSphereLines(KyColor{128, 128, 128, 255}, m_corona.queryRadius, 8, 8,
                          at * params.camera->getViewProjection());
}
