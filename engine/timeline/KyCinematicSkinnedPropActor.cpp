/*
 * Connects an animated model, its draw component and its collision body to the timeline. onLoad()
 * builds the model, skeleton and body; onStart() registers the "Anim" tick and may show the prop;
 * onStop() undoes both. Two paths then run side by side: onAdvance() stores the actor's transform
 * in m_world and moves the body, while tickAnim() poses the model and places its bounds with that
 * m_world. The draw callbacks read the results of both.
 */
#include "KyCinematicSkinnedPropActor.h"

#include "Ky3dDrawComponent.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimationControl.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyCinematicPropActor.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyParams.h"
#include "KySkeleton.h"
#include "KyTickManager.h"

#include <cmath>

const KyTypeRecord KyCinematicSkinnedPropActor::kTypeRecord{"KyCinematicSkinnedPropActor", &KyCinematicActor::kTypeRecord};

namespace {
// The cast is unchecked, so the sender of either control event must pass a KyAnimationControl
// pointer as the first parameter.
KyAnimationControl* controlParam(const KyParams& params) {
    KyParams::KyAccessor read(params);
    return static_cast<KyAnimationControl*>(read.getPointer());
}

bool holdsControl(const KyAnimatedSkeleton& skeleton, const KyAnimationControl* control) {
    for (int32_t i = 0; i < skeleton.controls.size(); ++i)
        if (skeleton.controls[i] == control) return true;
    return false;
}
}  // namespace

KyCinematicSkinnedPropActor::KyCinematicSkinnedPropActor()
    : m_draw(std::make_unique<Ky3dDrawComponent>(nullptr, false, true)) {
    KyProperties& p = getProperties();
    p.add(new KyAssetNameProperty("KyAnimatedModelAsset", "Model", modelName));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Draw Shadow", drawShadow));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", drawDistance));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    m_body.addProperties(p);
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) {
        const float d = eyeDistance(params.eye);
        // Written as a negated "less than" so that a NaN distance is also rejected. The limit
        // itself is excluded: at a draw distance of 50, a prop exactly 50 away is not drawn.
        if (!(d < drawDistance)) return;
        m_model.color = color;
        m_model.draw(m_world, params, d);
    };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& params) {
        const float d = eyeDistance(params.eye);
        if (d < drawDistance) m_model.drawShadow(m_world, params, d);
    };
    KyEventMap& events = getEventMap();
    events.registerHandler("AddAnimationControl", [this](const KyParams& p) { addControl(controlParam(p)); });
    events.registerHandler("RemoveAnimationControl", [this](const KyParams& p) { removeControl(controlParam(p)); });
    events.registerHandler("Show", [this](const KyParams&) { show(); });
    events.registerHandler("Hide", [this](const KyParams&) { hide(); });
}

KyCinematicSkinnedPropActor::~KyCinematicSkinnedPropActor() {
    // Unregisters the tick and takes the body out of the world while the members are still alive.
    // Inside a destructor this call resolves to this class's own onStop().
    onStop();
    releaseSkeleton();
}

// Measures to the centre of the draw bounds, which tickAnim() refreshes, and not to the actor's
// origin.
float KyCinematicSkinnedPropActor::eyeDistance(const KyVector3& eye) const {
    return std::sqrt(distanceSquared(eye, m_draw->getBounds().getCenter()));
}

void KyCinematicSkinnedPropActor::releaseSkeleton() {
    if (!m_skeleton) return;
    // The controls go first, because dropping our reference need not destroy the skeleton if
    // another holder still has one.
    m_skeleton->clearAnimationControls();
    m_skeleton->removeRef();
    m_skeleton = nullptr;
}

void KyCinematicSkinnedPropActor::onLoad(const KyFastContainer&) {
    // The old pose skeleton is dropped before the model changes, so a reload never keeps one built
    // for the previous model. A model without a skeleton leaves m_skeleton null, and the tick and
    // both control events then do nothing.
    releaseSkeleton();
    m_model.setModelAsset(modelName);
    m_draw->shadow = drawShadow;
    if (m_model.skeleton) m_skeleton = new KyAnimatedSkeleton(m_model.skeleton);
    m_body.create(KyCinematicPropActor::kCollisionFlags, KyCinematicPropActor::kCollisionGroup,
                  KyCinematicPropActor::kCollisionMask, 0);
}

void KyCinematicSkinnedPropActor::show() {
    m_draw->show();
    m_body.addToWorld(m_world);
    m_visible = true;
}

void KyCinematicSkinnedPropActor::hide() {
    m_draw->hide();
    m_body.removeFromWorld();
    m_visible = false;
}

void KyCinematicSkinnedPropActor::onStart() {
    KyCinematicActor::onStart();
    // m_ticking keeps a repeated start from registering twice. It stays false without a tick
    // manager, so onStop() has nothing to unregister then.
    if (KyTickManager* ticks = KyTickManager::instance(); ticks && !m_ticking) {
        ticks->registerHandler(this, &KyCinematicSkinnedPropActor::tickAnim, KyTickPhase::Anim);
        m_ticking = true;
    }
    if (initiallyVisible) show();
}

void KyCinematicSkinnedPropActor::onStop() {
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Anim);
    m_ticking = false;
    hide();
}

void KyCinematicSkinnedPropActor::onAdvance(float) {
    // KyTimeline::advance() runs a layer's tracks before the layer, so this reads the transform
    // after they have acted for this time.
    m_world = getWorldTransform();
    if (m_body.isInWorld()) m_body.update(m_world, getWorldVelocity());
}

void KyCinematicSkinnedPropActor::tickAnim(float) {
    if (!m_skeleton) return;
    // The order matters: the skeleton must be built before the model takes its pose, and the
    // bounds are read last. The root matrix applies first, then the world transform.
    m_skeleton->build();
    m_model.setPose(m_skeleton);
    m_model.swapMatrixBuffers();
    m_draw->updateVisibilityFromLocal(m_model.bounds, m_model.rootMatrix * m_world);
}

void KyCinematicSkinnedPropActor::addControl(KyAnimationControl* control) {
    // A control that is already present is ignored, so adding it twice still needs only one
    // removal.
    if (m_skeleton && control && !holdsControl(*m_skeleton, control)) m_skeleton->addAnimationControl(control);
}

void KyCinematicSkinnedPropActor::removeControl(KyAnimationControl* control) {
    if (m_skeleton && control && holdsControl(*m_skeleton, control)) m_skeleton->removeAnimationControl(control);
}

int32_t KyCinematicSkinnedPropActor::findBone(const char* name) const {
    return m_model.skeleton && name ? m_model.skeleton->getBoneIndex(name) : -1;
}

KyMatrix KyCinematicSkinnedPropActor::getBoneTransform(int32_t index) const {
    // Also catches the -1 that findBone() returns for an unknown model or null name; the caller
    // then gets a default matrix.
    if (index < 0 || index >= m_model.boneMatrices.size()) return KyMatrix();
    return m_model.boneMatrices[index];
}
