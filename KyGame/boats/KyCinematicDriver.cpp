/*
 * Plays queued clips over a still driving pose with a two-state machine. Each tick reports whether
 * requests wait before the base class evaluates the transitions. Entering the clip state takes the
 * front request, its tick shares the weight between clip and driving pose, and leaving it gives
 * the driving pose its full weight back.
 */
#include "KyCinematicDriver.h"

#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"

#include <algorithm>

namespace {
float cineClipDuration(const KyAnimationControl* c) { return c && c->animation ? c->animation->getEndTime() : 0.0f; }

// The driving pose held still: the clip at half its length, fully weighted.
void holdNeutral(KyAnimationControl* c) {
    if (!c) return;
    c->weight = 1.0f;
    c->setLocalTime(0.5f * cineClipDuration(c));
}
}  // namespace

const KyTypeRecord KyCinematicDriver::kTypeRecord{"KyCinematicDriver", &KyDriverEntity::kTypeRecord};

KyCinematicDriver::KyCinematicDriver(KyBoatEntity& boat) : KyDriverEntity(boat) {}

KyCinematicDriver::~KyCinematicDriver() {
    if (m_control) {
        // The base destructor releases the skeleton afterwards, so the clip has to come off it
        // here.
        if (KyAnimatedSkeleton* s = skeleton()) s->removeAnimationControl(m_control);
        m_control->removeRef();
        m_control = nullptr;
    }
}

void KyCinematicDriver::buildFsm() {
    KyFSM& m = fsm();
    m.addState("Drive");
    KyFSM::KyState* play = m.addState("PlayAnim");
    play->onEnter = [this] { onPlayAnimEnter(); };
    play->onTick = [this](float dt) { onPlayAnimTick(dt); };
    play->onExit = [this] { onPlayAnimExit(); };
    m.addTransition("Drive", "PlayAnim", "AnimQueued");
    // Listed ahead of the plain AnimDone transition, whose condition also holds when more clips
    // are waiting.
    m.addTransition("PlayAnim", "PlayAnim", "AnimDone & AnimQueued");
    m.addTransition("PlayAnim", "Drive", "AnimDone");
    holdNeutral(turnControl());
    holdNeutral(bounceControl());
}

void KyCinematicDriver::tick(float dt) {
    fsm().setCondition("AnimQueued", !m_queue.empty());
    KyDriverEntity::tick(dt);
}

void KyCinematicDriver::queueAnimation(const std::string& name, float duration, float blendIn, float blendOut) {
    m_queue.push_back({name, duration, blendIn, blendOut});
}

float KyCinematicDriver::blendWeight(float t, float duration, float blendIn, float blendOut) {
    if (t < 0.0f) t = 0.0f;
    float b = blendIn <= 0.0f ? 1.0f : std::min(1.0f, t / blendIn);
    // With a duration of 2 and both blends 0.5, t = 0.25 and t = 1.75 each give 0.5. Ramps that
    // overlap in a short clip multiply. Without a blend-out the weight stays up past the end.
    if (blendOut > 0.0f) {
        float g = 0.0f;
        if (t >= duration) g = 1.0f;
        else if (t > duration - blendOut) g = (t - (duration - blendOut)) / blendOut;
        b *= 1.0f - g;
    }
    return b;
}

void KyCinematicDriver::onPlayAnimEnter() {
    if (m_queue.empty()) return;
    // Copied before the pop, which destroys the front element.
    m_playing = m_queue.front();
    m_queue.pop_front();
    m_control = new KyAnimationControl(m_playing.name.c_str());
    m_control->eventListener = this;
    if (m_playing.duration <= 0.0f) {
        // A clip that did not load has length 0, so its first tick already pulses AnimDone.
        m_playing.duration = cineClipDuration(m_control);
        m_control->setLooping(false);
    } else {
        m_control->setLooping(true);
    }
    m_control->weight = 0.0f;
    if (KyAnimatedSkeleton* s = skeleton()) s->addAnimationControl(m_control);
}

void KyCinematicDriver::onPlayAnimTick(float) {
    const float t = fsm().getTimeInState();
    const float b = blendWeight(t, m_playing.duration, m_playing.blendIn, m_playing.blendOut);
    if (m_control) m_control->weight = b;
    // The two weights add up to 1, so the driving pose fades out exactly as the clip fades in.
    setDriveWeight(1.0f - b);
    // A looping clip, or one that never loaded, sends no end of its own.
    if (t >= m_playing.duration) fsm().pulseCondition("AnimDone");
}

void KyCinematicDriver::onPlayAnimExit() {
    if (m_control) {
        if (KyAnimatedSkeleton* s = skeleton()) s->removeAnimationControl(m_control);
        m_control->removeRef();
        m_control = nullptr;
    }
    // Empties the name, by which getPlaying shows that nothing plays.
    m_playing = Request();
    setDriveWeight(1.0f);
}
