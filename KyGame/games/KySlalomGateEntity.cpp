/*
 * Runs one buoy gate along three paths: main-thread calls and ticks show, hide and light it, the
 * physics step pushes its body, and the model's draw function adds glow and label. Showing and
 * lighting are separate states: show and hide add and remove the physics callback, while setActive
 * switches glow, label and mini-map icon. The label is placed by the game time stored at lighting,
 * not by counting draws, so it can go undrawn for a while and still catch up. onPostLoad darkens
 * the gate, so lighting has to come after it.
 */
#include "KySlalomGateEntity.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyDynamics.h"
#include "KyGfxDrawParams.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyGfxUtil.h"
#include "KyUICinematicIF.h"
#include "KyUIOverlay.h"

#include <algorithm>
#include <cmath>
#include <new>

const KyTypeRecord KySlalomGateEntity::kTypeRecord{"KySlalomGateEntity", &KyDynamicPropEntity::kTypeRecord};

KyEntity* KySlalomGateEntity::create(const char*) { return new (std::nothrow) KySlalomGateEntity(); }

KySlalomGateEntity::KySlalomGateEntity() {
    KyProperties& p = getProperties();
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "Is Left Hand Gate", m_leftHand);
    kyAddBasicProperty<int32_t, KyProperty::kInt>(p, "Gate Lookahead", m_lookahead);
    buoy.addProperties(p);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "AR Near Draw Dist", arNearDrawDist);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "AR Near Fade Dist", arNearFadeDist);
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "AR World Scale", arWorldScale);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "AR World Dist", arWorldDist);
    kyAddBasicProperty<KyVector3, KyProperty::kVector3>(p, "AR Offset", arOffset);
    glow.addProperties(p);
    m_next = getScript()->addRef("NextGate", &KySlalomGateEntity::kTypeRecord);
    getModel()->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    // The label: a UI cinematic owned by the gate, its timeline data in the
    // component the timeline subsystem hands back.
    KyComponent* timeline = nullptr;
    // If no cinematic can be made the gate simply has no label, which is why later uses of
    // m_cinematic test for null.
    if (KyUICinematicIF::create) m_cinematic = KyUICinematicIF::create(*this, timeline);
    if (timeline) addComponent(timeline);
}

KySlalomGateEntity::~KySlalomGateEntity() {
    // A callback left registered would have the physics worker call into a destroyed gate.
    if (m_stepCallback)
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeStepCallback(this);
    if (m_cinematic) m_cinematic->release();
}

void KySlalomGateEntity::onLoadFinished() {
    KyDynamicPropEntity::onLoadFinished();
    glow.loadTexture();
}

void KySlalomGateEntity::onPostLoad() {
    KyRigidBodyComponent* rigid = getRigidBody();
    rigid->setContactCallback(this);
    rigid->setExtendedFlags(kBodyFlags);
    // Each entry into play starts dark and looks up the next gate afresh instead of keeping an
    // answer from an earlier one.
    m_active = false;
    m_nextResolved = false;
    m_nextCache = nullptr;
    KyDynamicPropEntity::onPostLoad();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KySlalomGateEntity::tickDecision, KyTickPhase::Decision);
    KyVector3 forward = getTransform()->getWorldTransform().getRow(1);
    forward.z = 0.0f;
    // With the height dropped, an axis of (3, 4, 5) becomes (0.6, 0.8, 0). An axis pointing
    // straight up has no horizontal part to normalise, so the gate keeps the forward it had, at
    // first (0, 1, 0).
    if (forward.lengthSquared() > 0.0f) m_forward = forward.normalized();
    if (KyTrackManager* track = KyTrackManager::instance()) track->addSlalomGate(this);
}

void KySlalomGateEntity::onPreRelease() {
    KyDynamicPropEntity::onPreRelease();  // unregisters the ticks, hides and destroys the body
    if (m_cinematic) m_cinematic->stop();
    if (KyTrackManager* track = KyTrackManager::instance()) track->removeMiniMapIcon(this);
    m_active = false;
}

void KySlalomGateEntity::show() {
    if (isShown()) return;
    KyDynamicPropEntity::show();
    // The anchor is in place before the worker can read it.
    buoy.setAnchor(getTransform()->getWorldTransform());
    // The flag keeps the gate to a single registration; hide clears it, so a later show registers
    // again with a new anchor.
    if (buoy.isActive() && !m_stepCallback)
        if (KyDynamics* dynamics = KyDynamics::instance()) {
            dynamics->addStepCallback(this);
            m_stepCallback = true;
        }
}

void KySlalomGateEntity::hide() {
    if (!isShown()) return;
    KyDynamicPropEntity::hide();
    if (m_stepCallback) {
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeStepCallback(this);
        m_stepCallback = false;
    }
}

void KySlalomGateEntity::tickDecision(float) {
    const KyMatrix& world = getTransform()->getWorldTransform();
    if (isShown() && world.getTranslation().z < kLowestZ) hide();
    // Asks isShown again because the line above may just have hidden the gate.
    if (isShown() && m_active) glow.testVisibility(world);
}

void KySlalomGateEntity::onDynamicsStep(float) {
    KyRigidBody* body = getRigidBody()->getBody();
    if (!body) return;
    const int state = body->getActivationState();
    // A body that is asleep or out of the simulation gets no buoy forces.
    if (state == ISLAND_SLEEPING || state == DISABLE_SIMULATION) return;
    buoy.apply(*body, mass, getRigidBody()->getCenterOfMass());
}

KySlalomGateEntity* KySlalomGateEntity::getNextGateEntity() const {
    // A separate flag, because null is a valid answer and has to be remembered too.
    if (!m_nextResolved) {
        m_nextCache = m_next->getRefEntity<KySlalomGateEntity>();
        m_nextResolved = true;
    }
    return m_nextCache;
}

KySlalomGateIF* KySlalomGateEntity::getNextGate() const { return getNextGateEntity(); }

KyVector3 KySlalomGateEntity::getPosition() const { return getTransform()->getWorldPosition(); }

void KySlalomGateEntity::setActive(bool active) {
    KyTrackManager* track = KyTrackManager::instance();
    if (active) {
        const KyTickManager* ticks = KyTickManager::instance();
        // There is no early return for a gate that is already lit: lighting it again restarts its
        // time and its label.
        m_activationTime = ticks ? ticks->getGameTime() : 0.0;
        m_labelTime = 0.0f;
        if (m_cinematic) {
            m_cinematic->stop();
            m_cinematic->start();
        }
        KyMiniMapIcon icon;
        if (track && track->getMiniMapIconType(m_leftHand ? "LeftGate" : "RightGate", icon))
            track->setMiniMapIcon(this, icon);
    } else {
        if (m_cinematic) m_cinematic->stop();
        if (track) track->removeMiniMapIcon(this);
    }
    m_active = active;
}

float KySlalomGateEntity::labelAlpha(float d) const {
    if (d < arNearDrawDist) return -1.0f;
    // With both distances at 10, d = 5 gives -1, d = 15 gives 0.5 and d = 20 gives 1. A fade
    // distance of 0 is caught here, so the division below never sees it.
    if (d >= arNearDrawDist + arNearFadeDist) return 1.0f;
    return (d - arNearDrawDist) / arNearFadeDist;
}

void KySlalomGateEntity::syncLabel(double gameTime) {
    if (!m_cinematic) return;
    const float total = std::max(0.0f, m_cinematic->getTotalTime());
    // For a label 2 seconds long on a gate lit at 10, game time 11.5 gives 1.5 and game time 15
    // stays at 2. A game time before the lighting gives 0.
    const float elapsed = std::clamp(float(gameTime - m_activationTime), 0.0f, total);
    if (!m_cinematic->isRunning()) m_cinematic->start();
    // The cinematic only moves forward: a label ahead of the gate's time
    // starts over.
    if (m_labelTime > elapsed) {
        m_cinematic->stop();
        m_cinematic->start();
    }
    m_cinematic->advance(elapsed);
    m_labelTime = elapsed;
}

void KySlalomGateEntity::draw(const KyGfxDrawParams& params) {
    getModel()->draw(params);
    if (!m_active) {
        m_label.drawn = false;
        return;
    }
    glow.draw(getTransform()->getWorldTransform(), params);
    drawLabel(params);
}

void KySlalomGateEntity::drawLabel(const KyGfxDrawParams& params) {
    // Cleared first, so that every early return below leaves the label marked as not drawn.
    m_label.drawn = false;
    const KyMatrix& world = getTransform()->getWorldTransform();
    const float d = (world.getTranslation() - params.eye).length();
    const float alpha = labelAlpha(d);
    if (alpha < 0.0f || !params.camera) return;
    const KyVector3 screen = params.camera->worldToScreen(world.transformPoint(arOffset));
    if (screen.z <= 0.0f) return;
    const KyTickManager* ticks = KyTickManager::instance();
    syncLabel(ticks ? ticks->getGameTime() : m_activationTime);
    const int32_t viewport = KyUIOverlay::currentViewport();
    KyVector2 offset;
    KyUIOverlay::place(viewport, screen, offset, m_label.depth);
    m_label.x = offset.x;
    m_label.y = offset.y;
    m_label.alpha = alpha;
    m_label.scale = 1.0f;
    if (arWorldScale) {
        const float far = params.camera->getFar();
        // With arWorldDist 50, a far distance of 1000 and a screen depth of 0.1, the scale is 50 /
        // 100 = 0.5, so the label shrinks as the gate gets farther away.
        if (screen.z * far > 0.0f) m_label.scale = arWorldDist / (screen.z * far);
    }
    m_label.drawn = true;
    KyGfxUtil* util = KyGfxUtil::instance();
    // The placement is already recorded here, so getLabelPlacement answers even for a gate without
    // a cinematic.
    if (!m_cinematic || !util) return;
    m_cinematic->setPlacement(m_label.x, m_label.y, 1.0f, 1.0f, m_label.depth);
    m_cinematic->setAlpha(alpha);
    util->pushMatrix(KyUIOverlay::matrix(viewport, offset, m_label.scale));
    {
        // The inner block ends the life of this object straight after the draw, before the matrix
        // is popped.
        const KyUIOverlay::Layers layers;
        m_cinematic->draw();
    }
    util->popMatrix();
}
