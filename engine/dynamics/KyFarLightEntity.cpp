/*
 * Builds the components common to lights at infinity and routes their callbacks to the virtual
 * draw and tick methods of the derived class. The script plugs and direct callers share show() and
 * hide(), which keep the shown flag and the draw component in step.
 */
#include "KyFarLightEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "KyMotionComponent.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

KyFarLightEntity::KyFarLightEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->setLocalBounds(KyAabb(KyVector3(-0.5f, -0.5f, -0.5f), KyVector3(0.5f, 0.5f, 0.5f)));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    // Far lights sit at the far plane of whatever camera looks: never culled.
    m_draw->updateVisibility(KyAabb(KyVector3(-1e9f, -1e9f, -1e9f), KyVector3(1e9f, 1e9f, 1e9f)));
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        show();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        hide();
        return KyRetVal::none();
    });
    m_motion = addComponent(new KyMotionComponent(this, this));
}

// The tick handler captures this entity, so it has to be gone before the object is.
KyFarLightEntity::~KyFarLightEntity() { unregisterTicks(); }

void KyFarLightEntity::show() {
    // Repeated calls stop here, so the draw component hears only real changes of state.
    if (m_shown) return;
    m_shown = true;
    m_draw->show();
}

void KyFarLightEntity::hide() {
    if (!m_shown) return;
    m_shown = false;
    m_draw->hide();
}

// The motion component computes the pose; the entity's transform takes it over as a world
// transform.
void KyFarLightEntity::onMotionUpdate() { getTransform()->setWorldTransform(m_motion->transform, true); }

void KyFarLightEntity::registerCoronaTick() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, [this](float dt) { tickCorona(dt); }, KyTickPhase::Corona);
}

void KyFarLightEntity::unregisterTicks() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}
