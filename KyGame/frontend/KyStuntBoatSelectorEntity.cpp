/*
 * Plays stunts on the display boat through a two-state machine, Idle and Stunt. A play request
 * only stores the group name and pulses a condition; entering the state picks the variant and
 * builds the driver clip, each tick in it derives the boat's matrix and the clip weights from the
 * time in state, and leaving it resets both. The per-frame tick runs the state machine first and
 * then combines its matrix with the turntable angle. Two animation controls are reference counted:
 * the neutral pose lasts from load to release, the stunt clip for one stay in the state.
 */
#include "KyStuntBoatSelectorEntity.h"

#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationAsset.h"
#include "KyAnimationControl.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyStuntManager.h"

#include <string>

const KyTypeRecord KyStuntBoatSelectorEntity::kTypeRecord{"KyStuntBoatSelectorEntity",
                                                          &KyBoatSelectorBaseEntity::kTypeRecord};

namespace {
constexpr float kMinRamp = 1.1920929e-7f;

// Playing time in seconds once the group's time factor is applied: a 2 s clip at factor 0.5 takes
// 4 s. Without a group or a positive factor it is 0, which ends the stunt as soon as time has
// passed.
float stuntLength(const KyStunt& stunt) {
    const float factor = stunt.group ? stunt.group->timeFactor : 0.0f;
    return factor > 0.0f ? stunt.animationLength / factor : 0.0f;
}
}  // namespace

KyStuntBoatSelectorEntity::KyStuntBoatSelectorEntity() {
    m_script->addInputPlug("PlayStunt", KyParamDecl(), [this](const KyParams&) {
        playStunt();
        return KyRetVal::none();
    });
    m_fsm.addState("Idle");
    KyFSM::KyState* s = m_fsm.addState("Stunt");
    s->onEnter = [this] { enterStunt(); };
    s->onExit = [this] { exitStunt(); };
    s->onTick = [this](float) { tickStunt(); };
    m_fsm.addTransition("Idle", "Stunt", "StartStunt");
    m_fsm.addTransition("Stunt", "Idle", "StuntDone");
    // Lets a request made during a stunt start the next one without waiting for "StuntDone".
    m_fsm.addTransition("Stunt", "Stunt", "StartStunt");
}

KyStuntBoatSelectorEntity::~KyStuntBoatSelectorEntity() {
    if (m_stuntControl) m_stuntControl->removeRef();
    if (m_turn) m_turn->removeRef();
}

// The turning rate climbs for r seconds, holds at A / (L - r) and falls for r seconds. With A =
// 90, L = 2 and r = 0.5 the angle is 15 at t = 0.5, 75 at t = 1.5 and nears 90 at the end. The
// pieces join without a jump for r up to L / 2.
float KyStuntBoatSelectorEntity::rampedAngle(float A, float t, float L, float r) {
    if (r <= kMinRamp || t >= L || L - r <= 0.0f) return 0.0f;
    if (t < r) return A * t * t / (2.0f * r * (L - r));
    if (t > L - r) return A - A * (L - t) * (L - t) / (2.0f * r * (L - r));
    return A * r / (2.0f * (L - r)) + A * (t - r) / (L - r);
}

// The two fades multiply, so they may overlap: with L, blendIn and blendOut all 1, t = 0.5 gives
// 0.5 x 0.5 = 0.25. A blend time of 0 switches at once and is never divided by.
float KyStuntBoatSelectorEntity::stuntWeight(float t, float L, float blendIn, float blendOut) {
    float in = 1.0f;
    if (t <= 0.0f) {
        in = 0.0f;
    } else if (t < blendIn) {
        in = t / blendIn;
    }
    float out = 0.0f;
    if (t >= L) {
        out = 1.0f;
    } else if (t > L - blendOut && blendOut > 0.0f) {
        out = (t - (L - blendOut)) / blendOut;
    }
    return (1.0f - out) * in;
}

void KyStuntBoatSelectorEntity::onPostLoad() {
    KyBoatSelectorBaseEntity::onPostLoad();
    selectProfileStart();
    updateDisplayBoat(0.0f);
    updateCamera();
    m_displayBoat.enableCustomAnims();
    if (const KyGameUtil* util = KyGameUtil::instance()) {
        std::string name;
        util->getDatabase("DriverDB")["Default"]["Animations"]["Turn"].getValue(name);
        if (!name.empty()) {
            m_turn = new KyAnimationControl(name.c_str());
            if (m_turn->animation) {
                // Time factor 0 freezes the clip, and the local time selects the pose it holds: a
                // clip ending at 2 s stays at 1 s.
                m_turn->timeFactor = 0.0f;
                m_turn->setLocalTime(m_turn->animation->getEndTime() * 0.5f);
                if (KyAnimatedSkeleton* skeleton = m_displayBoat.getDriverSkeleton())
                    skeleton->addAnimationControl(m_turn);
            } else {
                m_turn->removeRef();
                m_turn = nullptr;
            }
        }
    }
    m_fsm.begin();
    m_postLoaded = true;
}

void KyStuntBoatSelectorEntity::onPreRelease() {
    m_fsm.end();
    if (m_turn) {
        // The control leaves the skeleton while this object's reference still keeps it alive.
        if (KyAnimatedSkeleton* skeleton = m_displayBoat.getDriverSkeleton()) skeleton->removeAnimationControl(m_turn);
        m_turn->removeRef();
        m_turn = nullptr;
    }
    m_postLoaded = false;
}

void KyStuntBoatSelectorEntity::playStunt() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!m_postLoaded || !storage) return;
    const KyJsonContainer& skill = static_cast<const KyJsonContainer&>(storage->getGameData())["CurrentSkill"];
    std::string type, name;
    skill["Type"].getValue(type);
    if (type != "Stunt") return;
    skill["Name"].getValue(name);
    // Only a group the stunt database holds with at least one stunt plays.
    const KyStuntManager* stunts = KyStuntManager::instance();
    const KyStuntGroup* group = stunts ? stunts->findStuntGroup(hashFnv32(name.c_str())) : nullptr;
    if (!group || group->stunts.empty()) return;
    // Stored before the pulse because enterStunt looks the group up again by this name.
    m_groupName = name;
    m_fsm.pulseCondition("StartStunt");
}

void KyStuntBoatSelectorEntity::enterStunt() {
    const KyStuntManager* stunts = KyStuntManager::instance();
    m_group = stunts ? stunts->findStuntGroup(hashFnv32(m_groupName.c_str())) : nullptr;
    // The counter wraps over the group: with three stunts, counter 4 shows index 1. A stunt
    // without an animation is still kept, so the boat turns while the driver stays in the neutral
    // pose.
    m_stunt = m_group && !m_group->stunts.empty()
                  ? m_group->stunts[size_t(m_variant) % m_group->stunts.size()]
                  : nullptr;
    m_clipWeight = 0.0f;
    if (!m_stunt || !m_stunt->animation) return;
    auto* asset = static_cast<KyAnimationAsset*>(m_stunt->animation);
    if (!asset->getAnimation()) return;
    m_stuntControl = new KyAnimationControl(asset->getAnimation());
    m_stuntControl->setLooping(false);
    // The same factor divides the length in stuntLength, which keeps clip and boat turn in step.
    // The weight starts at 0 so the clip does not show before tickStunt sets it.
    m_stuntControl->timeFactor = m_group->timeFactor;
    m_stuntControl->weight = 0.0f;
    if (KyAnimatedSkeleton* skeleton = m_displayBoat.getDriverSkeleton()) skeleton->addAnimationControl(m_stuntControl);
}

void KyStuntBoatSelectorEntity::tickStunt() {
    if (!m_stunt) {
        m_fsm.pulseCondition("StuntDone");
        return;
    }
    const float t = m_fsm.getTimeInState();
    const float L = stuntLength(*m_stunt);
    // The ramp is a share of the length: 0.25 of a 2 s stunt gives 0.5 s.
    const float r = L * m_stunt->rotRamp;
    const KyVector3 angles(rampedAngle(m_stunt->rotX * kDegToRad, t, L, r),
                           rampedAngle(m_stunt->rotY * kDegToRad, t, L, r),
                           rampedAngle(m_stunt->rotZ * kDegToRad, t, L, r));
    const KyVector3 centre = m_displayBoat.getCollisionBox().getCenter();
    KyMatrix toCentre, rotation, back;
    toCentre.setTranslation(centre * -1.0f);
    rotation.setEulerAngles(angles);
    back.setTranslation(centre);
    // Moves the box centre to the origin, rotates, then moves it back; in another order the boat
    // would swing around its own origin.
    m_stuntMatrix = toCentre * rotation * back;
    if (m_stunt->detach) {
        // The inverse cancels the boat's stunt turn for the driver, who then does not turn over
        // with it.
        KyMatrix inverse = m_stuntMatrix;
        inverse.invert();
        m_displayBoat.driverOffset = inverse;
    }
    m_clipWeight = stuntWeight(t, L, m_group->blendInTime, m_group->blendOutTime);
    if (m_stuntControl) m_stuntControl->weight = m_clipWeight;
    // The two weights add up to 1, so the neutral pose fades out exactly as the stunt clip fades
    // in.
    if (m_turn) m_turn->weight = 1.0f - m_clipWeight;
    // Past L the angles and the clip weight are already 0, the values exitStunt resets to.
    if (t > L) m_fsm.pulseCondition("StuntDone");
}

void KyStuntBoatSelectorEntity::exitStunt() {
    if (m_stuntControl) {
        if (KyAnimatedSkeleton* skeleton = m_displayBoat.getDriverSkeleton())
            skeleton->removeAnimationControl(m_stuntControl);
        m_stuntControl->removeRef();
        m_stuntControl = nullptr;
    }
    m_displayBoat.driverOffset = KyMatrix();
    m_stuntMatrix = KyMatrix();
    if (m_turn) m_turn->weight = 1.0f;
    m_clipWeight = 0.0f;
    // Counting on exit means an interrupted stunt also moves on to the next variant.
    ++m_variant;
}

void KyStuntBoatSelectorEntity::tick(const KyParams& params) {
    const float dt = KyParams::KyAccessor(params).getFloat();
    m_fsm.evaluate();
    m_fsm.tick(dt);
    KyMatrix turn;
    turn.rotateZLocal(m_currentAngle);
    // Computed after the state machine has run, so this frame's stunt matrix is used; the stunt
    // turn comes first and the turntable then spins the result.
    m_displayBoat.displayMatrix = m_stuntMatrix * turn;
    m_displayBoat.tickFsm(dt);
    m_displayBoat.tickAnimation(dt);
    tickTurntable(dt);
    tickTransform(dt);
    updateCamera();
}
