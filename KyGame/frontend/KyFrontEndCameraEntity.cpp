/*
 * Turns an entity's transform into an eye point, a look-at point and an up vector and sends them
 * out as one event. The script plug, the test property and the end of loading all end in
 * broadcast(), which asks getView() for the vectors at that moment, so moving the entity
 * afterwards sends nothing by itself. drawLayout() looks up the same target but works from the
 * transform directly.
 */
#include "KyFrontEndCameraEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyEventManager.h"
#include "KyGfxUtil.h"
#include "KyNotifyProperty.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptRef.h"
#include "KyTransformComponent.h"

const KyTypeRecord KyFrontEndCameraEntity::kTypeRecord{"KyFrontEndCameraEntity", &KyEntity::kTypeRecord};

KyFrontEndCameraEntity::KyFrontEndCameraEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", m_initiallyActive));
    KyProperty* test = p.add(new KyNotifyProperty("Test"));
    test->notify = true;
    test->setWatcher(this, &KyFrontEndCameraEntity::onTest);
    m_script->addInputPlug("Activate", KyParamDecl(), [this](const KyParams&) {
        broadcast();
        return KyRetVal::none();
    });
    m_script->addRef("Target", &KyEntity::kTypeRecord);
}

void KyFrontEndCameraEntity::onPostLoad() {
    if (m_initiallyActive) broadcast();
}

KyEntity* KyFrontEndCameraEntity::getTarget() const {
    const KyScriptRef* ref = m_script->getRef("Target");
    return ref ? ref->getRefEntity() : nullptr;
}

KyFrontEndCameraEntity::KyView KyFrontEndCameraEntity::getView() const {
    const KyMatrix& world = getTransform()->getWorldTransform();
    KyView v;
    v.eye = world.getTranslation();
    // Row 1 is added without being normalised, so scale moves the point but not the direction. An
    // eye at (2, 3, 4) with a row of (0, 1, 0) looks at (2, 4, 4).
    v.target = v.eye + world.getRow(1);
    v.up = world.getRow(2);
    if (const KyEntity* target = getTarget()) v.target = target->getTransform()->getWorldPosition();
    return v;
}

void KyFrontEndCameraEntity::broadcast() const {
    KyEventManager* events = KyEventManager::instance();
    // Without an event manager the view is dropped; nothing stores it for a later try.
    if (!events) return;
    const KyView v = getView();
    KyParams params;
    // The three vectors are told apart only by their order, so handlers must read eye, target, up.
    params.addVector3(v.eye);
    params.addVector3(v.target);
    params.addVector3(v.up);
    events->broadcast(kEventName, params);
}

void KyFrontEndCameraEntity::drawLayout(const Ky3dLayoutDrawParams& params) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera) return;
    const KyColor color{0x80, 0xFF, 0x80, 0xFF};
    const KyMatrix& viewProjection = params.camera->getViewProjection();
    if (const KyEntity* target = getTarget()) {
        util->drawLine3d(color, getTransform()->getWorldPosition(), target->getTransform()->getWorldPosition(),
                         viewProjection);
        return;
    }
    // The arrow is given in the entity's own space, so the world transform goes in first; the line
    // above already has world positions.
    util->drawArrowLines(color, 10.0f, 1.0f, 1.0f, getTransform()->getWorldTransform() * viewProjection);
}
