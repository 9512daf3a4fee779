/*
 * Keeps one particle system instance at a UI point in front of the screen camera. onPostLoad
 * registers the tick and creates the instance; from then on tick recomputes the placement from the
 * camera and advances the simulation, while the UI draw event only draws what the last tick left.
 * The script plugs act on the same instance. onPreRelease undoes both steps, and each user of the
 * instance checks for null, so events before or after that span do nothing.
 */
#include "KyUIPfxEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfxDrawParams.h"
#include "KyGfxUtil.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyPfx.h"
#include "KyPfxSystemInstance.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyViewportManager.h"

const KyTypeRecord KyUIPfxEntity::kTypeRecord{"KyUIPfxEntity", &KyEntity::kTypeRecord};

namespace {
// Before the viewport manager exists: a camera at the origin looking along +Y.
const KyCamera& screenCamera() {
    if (const KyViewportManager* viewports = KyViewportManager::instance()) return viewports->getScreenCamera();
    static const KyCamera fallback = [] {
        KyCamera c;
        c.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 1, 0), KyVector3(0, 0, 1));
        return c;
    }();
    return fallback;
}
}  // namespace

// Sets up properties, components and handlers only. The instance waits for onPostLoad, where
// pfxName is read.
KyUIPfxEntity::KyUIPfxEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Pfx Name", pfxName));
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Pfx Pos", pfxPos));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Pfx Dist", pfxDist));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", initiallyActive));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Use Real Time", useRealTime));
    anchor.addProperties(p);

    m_script = addComponent(new KyScriptComponent(this, 100, true));
    addComponent(new Ky2dLayoutComponent(this, [this](bool selected) { drawLayout(selected); }));
    // The plugs look at m_system when they fire, not when they are added, since no instance exists
    // yet at this point.
    m_script->addInputPlug("Start", KyParamDecl(), [this](const KyParams&) {
        if (m_system) m_system->start();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Stop", KyParamDecl(), [this](const KyParams&) {
        if (m_system) m_system->stop(false);
        return KyRetVal::none();
    });
    m_script->addInputPlug("Kill", KyParamDecl(), [this](const KyParams&) {
        if (m_system) m_system->stop(true);
        return KyRetVal::none();
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(); });
}

// Covers an entity destroyed without a pre-release. After an earlier one, the null instance and
// the cleared flag make this call do nothing.
KyUIPfxEntity::~KyUIPfxEntity() { onPreRelease(); }

void KyUIPfxEntity::onPostLoad() {
    // The flag and the m_system test below let a second call neither register twice nor replace a
    // living instance. Registration does not depend on the instance: without one, tick returns at
    // once.
    if (!m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) {
            ticks->registerHandler(this, &KyUIPfxEntity::tick, KyTickPhase::Build);
            m_tickRegistered = true;
        }
    KyPfx* pfx = KyPfx::instance();
    if (m_system || !pfx) return;
    m_system = pfx->createSystemInstance(pfxName.c_str());
    if (m_system && initiallyActive) m_system->start();
}

void KyUIPfxEntity::onPreRelease() {
    if (m_system) {
        if (KyPfx* pfx = KyPfx::instance()) pfx->releaseSystemInstance(m_system);
        // Cleared even when the particle component is already gone, so that no later plug, tick or
        // draw reaches the old pointer.
        m_system = nullptr;
    }
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Build);
    m_tickRegistered = false;
}

float KyUIPfxEntity::depthFraction(const KyCamera& camera) const {
    const float range = camera.getFar() - camera.getNear();
    // Planes that meet leave no depth between them: the near plane.
    if (!(range != 0.0f)) return 0.0f;
    // Near 1, far 101 and a distance of 11 give 0.1. Nothing is clamped: a distance outside the
    // planes gives a fraction below 0 or above 1.
    return (pfxDist - camera.getNear()) / range;
}

KyMatrix KyUIPfxEntity::computeTransform(const KyCamera& camera) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Authoring pixels to normalised units: position 640, scale 2 and a point at 10 on a width of
    // 1280 give 660 / 1280, about 0.516. The anchor works on this result, and the UI transform
    // comes last.
    const KyVector2 local((p.positionX + p.scaleX * pfxPos.x) / p.authoringWidth,
                          (p.positionY + p.scaleY * pfxPos.y) / p.authoringHeight);
    KyVector2 u;
    anchor.applyToPoint(local, u);
    const KyUI* ui = KyUI::instance();
    const KyMatrix& m = ui ? ui->getTransform() : KyMatrix::kIdentity;
    // The point is a row vector with z 0 and w 1, so row 3 of the matrix is the translation and
    // row 2 has no part.
    const float dx = u.x * m.m[0][0] + u.y * m.m[1][0] + m.m[3][0];
    const float dy = u.x * m.m[0][1] + u.y * m.m[1][1] + m.m[3][1];
    const KyVector3 w = camera.screenToWorld(dx, dy, depthFraction(camera));
    const KyMatrix& axes = camera.getCameraTransform();
    KyMatrix out = KyMatrix::kIdentity;
    out.setRow(0, axes.getRow(0), 0.0f);
    out.setRow(1, axes.getRow(1), 0.0f);
    out.setRow(2, axes.getRow(2), 0.0f);
    out.setTranslation(w);
    return out;
}

void KyUIPfxEntity::tick(float dt) {
    if (!m_system) return;
    // The phase's own step stays in use when there is no tick manager to ask.
    if (useRealTime)
        if (const KyTickManager* ticks = KyTickManager::instance()) dt = ticks->getRealStep();
    const KyMatrix transform = computeTransform(screenCamera());
    // Placement goes in before the tick, so that the simulation step runs at this frame's position
    // and not the last one's. The angles come from the same matrix and keep both in agreement.
    m_system->setMatrix(transform);
    m_system->setRotation(KyMathUtil::matrixToEulerAngles(transform));
    m_system->tick(dt, true);
}

void KyUIPfxEntity::draw() {
    if (!m_system) return;
    m_system->draw(KyGfxDrawParams(screenCamera()));
}

void KyUIPfxEntity::drawLayout(bool selected) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!selected || !util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Scaling applies to the offset too, so the arms of 10 authoring pixels grow with the entity:
    // at scale 2 each covers 20.
    auto normalise = [&p](const KyVector2& v) {
        return KyVector2((p.positionX + p.scaleX * v.x) / p.authoringWidth,
                         (p.positionY + p.scaleY * v.y) / p.authoringHeight);
    };
    const KyColor white(255, 255, 255, 255);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawLine2d(p.depth, white, normalise(pfxPos - KyVector2(10.0f, 0.0f)), normalise(pfxPos + KyVector2(10.0f, 0.0f)));
    util->drawLine2d(p.depth, white, normalise(pfxPos - KyVector2(0.0f, 10.0f)), normalise(pfxPos + KyVector2(0.0f, 10.0f)));
    util->popMatrix();
}
