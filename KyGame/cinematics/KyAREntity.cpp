/*
 * Keeps one overlay in step for several viewports with a single timeline. On a draw callback,
 * drawAR measures the distance from the viewport's boat camera to the entity, and prepareViewport
 * turns that distance and the viewport's state into a decision, a timeline position and an alpha
 * for drawOverlay. The script plugs write flags and start times into the same m_states list, which
 * later draws read. Since the timeline is shared, its position is right just for the viewport
 * prepared last, so drawing has to follow prepareViewport directly.
 */
#include "KyAREntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "KyAudioEventNameProperty.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyGfxDrawParams.h"
#include "KyMotionComponent.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTickManager.h"
#include "KyTimeline.h"
#include "KyTimelineComponent.h"
#include "KyUIOverlay.h"
#include "KyViewportManager.h"

#include <algorithm>

namespace {
const KyStaticIntEnumProperty::Entry kKyARBehaviorChoices[] = {
    {"Automatic", KyAREntity::kAutomatic},
    {"Viewport Trigger", KyAREntity::kViewportTrigger},
    {"Global Trigger", KyAREntity::kGlobalTrigger},
    {nullptr, 0},
};

// Falls back to 0.0 without a tick manager, so every start time and elapsed time is then 0.
double kyARGameTime() {
    const KyTickManager* ticks = KyTickManager::instance();
    return ticks ? ticks->getGameTime() : 0.0;
}
}  // namespace

const KyTypeRecord KyAREntity::kTypeRecord{"KyAREntity", &KyEntity::kTypeRecord};

KyAREntity::KyAREntity(KyTimeline* timeline) : KyEntity(0), m_timeline(timeline) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    addComponent(new Ky3dLayoutComponent(this));
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { drawAR(params); };
    m_script = addComponent(new KyScriptComponent(this, 100, false));
    addComponent(new KyMotionComponent(this, this));
    addComponent(new KyTimelineComponent(this, m_timeline));
    KyProperties& p = getProperties();
    p.add(new KyStaticIntEnumProperty("Behavior", behavior, kKyARBehaviorChoices));
    p.add(new Float("Far Draw Dist", farDrawDist));
    p.add(new Float("Far Fade Dist", farFadeDist));
    p.add(new Float("Near Draw Dist", nearDrawDist));
    p.add(new Float("Near Fade Dist", nearFadeDist));
    p.add(new Float("Visibility Radius", visibilityRadius));
    p.add(new KyAudioEventNameProperty("Sfx", sfx));
    m_script->addInputPlug("Trigger", KyParamDecl(), [this](const KyParams& params) {
        trigger(KyParams::KyAccessor(params).getEntity());
        return KyRetVal::none();
    });
    m_script->addInputPlug("Disable", KyParamDecl(), [this](const KyParams&) {
        disable();
        return KyRetVal::none();
    });
}

// A null timeline is tolerated here alone; onPostLoad, onPreRelease and prepareViewport use the
// pointer unchecked.
KyAREntity::~KyAREntity() {
    if (m_timeline) {
        m_timeline->stop();
        m_timeline->removeRef();
    }
}

void KyAREntity::onPostLoad() {
    const KyViewportManager* viewports = KyViewportManager::instance();
    // At least one state exists after this, even without a viewport manager. A repeated post-load
    // replaces the list, which forgets earlier triggers, starts and disables.
    m_states.assign(size_t(std::max(1, viewports ? viewports->getViewportCount() : 1)), ViewportState());
    updateBounds();
    m_draw->show();
    m_timeline->start();
}

void KyAREntity::onPreRelease() {
    m_draw->hide();
    m_timeline->stop();
}

void KyAREntity::onMotionUpdate() {
    const KyMotionComponent* motion = getComponent<KyMotionComponent>();
    // The move is made without notification, so the bounds have to be refreshed by hand right
    // after it.
    if (motion) getTransform()->setWorldTransform(motion->transform, false);
    updateBounds();
}

// The box is a cube around the entity with half side visibilityRadius: at x = 5 with radius 1 it
// spans 4 to 6. It has to be rebuilt after a move, and it is separate from the draw distances.
void KyAREntity::updateBounds() {
    const KyVector3 c = getTransform()->getWorldPosition();
    const KyVector3 r(visibilityRadius, visibilityRadius, visibilityRadius);
    m_draw->updateVisibility(KyAabb(c - r, c + r));
}

// Out-of-range indices are clamped, so -1 yields the state of viewport 0. Growing the list can
// move its elements, so a returned reference must not be kept across a later call.
KyAREntity::ViewportState& KyAREntity::state(int32_t viewport) {
    const size_t i = size_t(std::clamp(viewport, 0, KyViewportManager::kMaxViewports - 1));
    if (m_states.size() <= i) m_states.resize(i + 1);
    return m_states[i];
}

// Repeated calls are harmless: the first start time stands and the sound plays once per state.
void KyAREntity::startState(ViewportState& s, double gameTime, bool playSfx) {
    if (s.started || s.disabled) return;
    s.started = true;
    s.startTime = gameTime;
    if (playSfx && !sfx.empty()) playOneShotEvent(sfx.c_str());
}

bool KyAREntity::viewportEye(int32_t viewport, KyVector3& eye) {
    const KyBoatManager* boats = KyBoatManager::instance();
    const KyBoatEntity* boat = boats ? boats->getViewportTarget(viewport) : nullptr;
    if (!boat) return false;
    eye = boat->getCamera().getEye();
    return true;
}

int32_t KyAREntity::currentViewport() { return KyUIOverlay::currentViewport(); }

// A viewport trigger just sets a flag, and the start waits until prepareViewport finds the camera
// close enough. A global trigger starts the states at once, whatever the distance. Automatic
// entities ignore triggers.
void KyAREntity::trigger(KyEntity* instigator) {
    if (behavior == kViewportTrigger) {
        const KyBoatManager* boats = KyBoatManager::instance();
        int32_t viewport = -1;
        // The type test must come before the cast. An instigator that no viewport follows changes
        // nothing.
        if (boats && instigator && instigator->isA<KyBoatEntity>() &&
            boats->getCameraViewport(static_cast<KyBoatEntity*>(instigator), viewport))
            state(viewport).triggered = true;
    } else if (behavior == kGlobalTrigger) {
        // Must run before the loop below sets the triggered flags, since viewport 0's flag tells a
        // first trigger from a repeated one. One camera within farDrawDist is enough, and the
        // sound plays once however many viewports are near.
        if (!m_states.empty() && !m_states[0].triggered && !sfx.empty()) {
            const KyVector3 here = getTransform()->getWorldPosition();
            bool near = false;
            for (int32_t i = 0; i < KyViewportManager::kMaxViewports && !near; ++i) {
                KyVector3 eye;
                near = viewportEye(i, eye) && (eye - here).length() <= farDrawDist;
            }
            if (near) playOneShotEvent(sfx.c_str());
        }
        const double now = kyARGameTime();
        for (ViewportState& s : m_states) {
            s.triggered = true;
            startState(s, now, false);
        }
    }
}

void KyAREntity::disable() {
    for (ViewportState& s : m_states) s.disabled = true;
}

// The near and far ramps are multiplied. With the defaults, d = 15 gives (15 - 10) / 10 = 0.5, and
// d = 200 gives 1 - (200 - 150) / 100 = 0.5. A fade distance of zero skips its division, and the
// final max removes negative results past the far end.
float KyAREntity::distanceAlpha(float d) const {
    float a = d >= nearDrawDist + nearFadeDist ? 1.0f
              : d > nearDrawDist && nearFadeDist > 0.0f ? (d - nearDrawDist) / nearFadeDist
                                                         : 0.0f;
    const float fadeStart = farDrawDist - farFadeDist;
    if (d > fadeStart && farFadeDist > 0.0f) a *= 1.0f - (d - fadeStart) / farFadeDist;
    return std::max(a, 0.0f);
}

bool KyAREntity::prepareViewport(int32_t viewport, float d, double gameTime, float& alpha) {
    if (d > farDrawDist) return false;
    ViewportState& s = state(viewport);
    if (behavior != kAutomatic && !s.triggered) return false;
    // Starting needs a closer camera than drawing does: with the defaults, below 150 to start but
    // up to 250 to stay visible. A global trigger has already handled the sound, so it is
    // suppressed here.
    if (d < farDrawDist - farFadeDist) startState(s, gameTime, behavior != kGlobalTrigger);
    if (!s.started) return false;
    const float total = m_timeline->getTotalTime();
    // A disabled overlay started at 10 s with a 4 s timeline is still drawn up to 14 s.
    if (s.disabled && gameTime - s.startTime > double(total)) return false;
    // Tested after the start, so the viewport's clock runs even while the camera is too near to
    // see the overlay.
    if (d <= nearDrawDist) return false;
    // The upper clamp holds the last frame; the inner max keeps the clamp's bounds in order if the
    // total is negative.
    const float e = std::clamp(float(gameTime - s.startTime), 0.0f, std::max(total, 0.0f));
    // A position ahead of this viewport's is reached by restarting and advancing again. If
    // viewport 0 left the timeline at 3.0 and viewport 1 is at 1.2, it restarts and advances to
    // 1.2; viewport 0 then just advances to 3.0.
    if (m_timeline->getCurrentTime() > e || !m_timeline->isPlaying()) {
        m_timeline->stop();
        m_timeline->start();
    }
    if (m_timeline->getCurrentTime() < e) m_timeline->advance(e);
    alpha = distanceAlpha(d);
    return true;
}

void KyAREntity::drawAR(const KyGfxDrawParams& params) {
    // Leaving before prepareViewport also keeps a reflection pass from starting a state or moving
    // the timeline.
    if (KyUIOverlay::isReflectionPass()) return;
    const int32_t viewport = currentViewport();
    KyVector3 eye;
    if (!viewportEye(viewport, eye)) return;
    const float d = (getTransform()->getWorldPosition() - eye).length();
    float alpha = 0.0f;
    if (!prepareViewport(viewport, d, kyARGameTime(), alpha)) return;
    // Named so that it lives until drawOverlay returns; an unnamed temporary would be destroyed
    // before the call.
    const KyUIOverlay::Layers layers;
    drawOverlay(params, state(viewport), alpha);
}
