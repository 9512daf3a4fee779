/*
 * Recounts the viewport cameras within an oriented box on each tick and compares the total with
 * the one kept from the tick before; only a change from zero or to zero fires a script output.
 * onPostLoad registers the tick, and both onPreRelease and the destructor unregister it, so no
 * handler is left for a destroyed entity. The cameras come from function pointers shared by all
 * entities of this type.
 */
#include "KyCameraBoxCounterEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyCamera.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTriggerLayoutBox.h"

#include <cmath>
#include <new>

const KyTypeRecord KyCameraBoxCounterEntity::kTypeRecord{"KyCameraBoxCounterEntity", &KyEntity::kTypeRecord};

KyEntity* KyCameraBoxCounterEntity::create() { return new (std::nothrow) KyCameraBoxCounterEntity(); }

KyCameraBoxCounterEntity::Viewports& KyCameraBoxCounterEntity::viewports() {
    static Viewports v;
    return v;
}

KyCameraBoxCounterEntity::KyCameraBoxCounterEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& p) { drawLayout(p); };
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addOutputPlug("OnEnter", KyParamDecl());
    m_script->addOutputPlug("OnExit", KyParamDecl());
}

KyCameraBoxCounterEntity::~KyCameraBoxCounterEntity() {
    if (KyTickManager* t = KyTickManager::instance()) t->unregisterHandlers(this);
}

void KyCameraBoxCounterEntity::onPostLoad() {
    if (KyTickManager* t = KyTickManager::instance())
        t->registerHandler(this, &KyCameraBoxCounterEntity::tick, KyTickPhase::Triggers);
}

void KyCameraBoxCounterEntity::onPreRelease() {
    if (KyTickManager* t = KyTickManager::instance()) t->unregisterHandlers(this);
}

void KyCameraBoxCounterEntity::tick(float /*step*/) {
    const Viewports& v = viewports();
    const KyMatrix& w = getTransform()->getWorldTransform();
    const KyVector3 x = w.getRow(0), y = w.getRow(1), z = w.getRow(2), origin = w.getRow(3);
    const KyVector3& s = getTransform()->getWorldScale();
    // Both hooks must be set; otherwise the count is 0, and a total kept from before drops to 0
    // and fires "OnExit".
    const int32_t n = v.getViewportCount && v.getViewportCamera ? v.getViewportCount() : 0;
    int32_t inside = 0;
    for (int32_t i = 0; i < n; ++i) {
        const KyCamera* camera = v.getViewportCamera(i);
        if (!camera) continue;
        KyVector3 d = camera->getEye() - origin;
        // The sphere through the box corners is a cheap first rejection; the axis tests decide.
        // With scale (2, 1, 1), a camera 1.5 along x is inside and one 1.5 along y is not.
        if (d.lengthSquared() < s.lengthSquared() && std::fabs(dot(d, x)) < s.x && std::fabs(dot(d, y)) < s.y &&
            std::fabs(dot(d, z)) < s.z)
            ++inside;
    }
    if (inside == m_count) return;
    const int32_t stored = m_count;
    // Stored before firing, so a handler that calls getCount() sees the new total.
    m_count = inside;
    if (stored == 0)
        m_script->fire("OnEnter");
    else if (inside == 0)
        m_script->fire("OnExit");
}

void KyCameraBoxCounterEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyTriggerLayoutBox::draw(params, *getTransform(), *m_layout);
}
