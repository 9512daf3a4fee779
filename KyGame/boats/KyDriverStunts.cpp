/*
 * Runs a boat's stunts as a three-state machine. A tick first acts on the done and abort pulses
 * raised since the last one, then advances the current state. Entering a stunt locks the boat's
 * orientation with a constraint; while it runs, three angles are integrated into the constraint's
 * target, the animations are weighted and the outcome is judged. Leaving removes the constraint
 * and pays the reward if the clip completed. An aborted stunt keeps its animations while the drive
 * weight fades back in. Choosing a stunt and paying for it share the repetition counts per group.
 */
#include "KyDriverStunts.h"

#include "KyBoatEntity.h"
#include "KyBoatRecorderLink.h"
#include "KyDataUtil.h"
#include "KyDynamics.h"
#include "KyEventManager.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyRand.h"
#include "KyRigidBody.h"
#include "KyStuntTable.h"
#include "KyWater.h"
#include "KyWaterQuery.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace {
constexpr float kStuntEpsilon = 1.1920929e-7f;  // 2^-23
constexpr float kStuntDegToRad = 0.017453292f;

float stuntClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A fade over `time` seconds; an instant one when the time is not positive.
float stuntFade(float elapsed, float time) { return time > 0.0f ? stuntClamp01(elapsed / time) : 1.0f; }

// Orientation with forward (Y) along `forward` and up (Z) near `up`.
btMatrix3x3 stuntOrientation(const btVector3& forward, const btVector3& up) {
    const btVector3 y = forward.normalized();
    btVector3 x = y.cross(up);
    // Forward parallel to up gives a zero cross product, as in a vertical climb with a vertical
    // up, and normalizing that would divide by zero. The X axis then stands in for up.
    if (x.length2() < kStuntEpsilon) x = y.cross(btVector3(1, 0, 0));
    x.normalize();
    const btVector3 z = x.cross(y);
    // The constructor takes its values row by row, so this order puts the axes in the columns.
    // Forward (0,1,0) with up (0,0,1) gives the identity.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}
}  // namespace

void KyDriverStunts::Repetition::read(const KyJsonContainer& db) {
    const KyJsonContainer& r = db["Game"]["StuntRepetition"];
    KyDataUtil::getValue(r["BoostPenalty"], boostPenalty);
    KyDataUtil::getValue(r["MinBoost"], minBoost);
    KyDataUtil::getValue(r["ScorePenalty"], scorePenalty);
    KyDataUtil::getValue(r["MinScore"], minScore);
}

KyDriverStunts::KyDriverStunts(KyBoatEntity& boat) : m_boat(boat) {}

KyDriverStunts::~KyDriverStunts() {
    // The physics world has to let go of the constraint before the member's destructor frees it.
    if (m_constraint)
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeConstraint(m_constraint.get());
}

int32_t KyDriverStunts::getRepetitions(const KyStuntGroup& group) const {
    // A lookup with find keeps this const and adds no entry for a group that has not been
    // completed yet.
    const auto it = m_repetitions.find(group.nameHash);
    return it == m_repetitions.end() ? 0 : it->second;
}

float KyDriverStunts::calcStuntBoost(const KyStuntGroup& group) const {
    // With no ability, an amount of 20, a penalty of 5 and a minimum of 8, successive completions
    // pay 20, 15, 10, 8 and then stay at 8.
    return std::max(repetition.minBoost, m_boat.stuntBoostAbility + group.boostAmount -
                                             float(getRepetitions(group)) * repetition.boostPenalty);
}

int32_t KyDriverStunts::calcStuntScore(const KyStuntGroup& group) const {
    return std::max(repetition.minScore, group.score - getRepetitions(group) * repetition.scorePenalty);
}

float KyDriverStunts::predictAirTime() const {
    const btRigidBody& body = m_boat.getBody();
    const btVector3 p0 = body.getCenterOfMassPosition();
    const btVector3 v = body.getLinearVelocity();
    const KyDynamics* dynamics = KyDynamics::instance();
    const KyVector3 g = dynamics ? dynamics->getGravity() : KyVector3(0.0f, 0.0f, -9.81f);
    const KyWater* water = KyWater::instance();
    const KyAabb& box = m_boat.getCollisionBox();
    const KyVector3 size = box.max - box.min;
    // Half the box diagonal serves as a radius, so the estimate does not depend on how the boat is
    // turned.
    const float e = 0.5f * std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
    // Samples the ballistic path every 0.25 s up to 3 s and stops at the first sample where the
    // bottom of the sphere is below the water.
    for (int step = 1; water && step <= 12; ++step) {
        const float t = 0.25f * float(step);
        const KyVector3 c(float(p0.x() + v.x() * t) + 0.5f * g.x * t * t, float(p0.y() + v.y() * t) + 0.5f * g.y * t * t,
                          float(p0.z() + v.z() * t) + 0.5f * g.z * t * t);
        const float surface = water->getSurfaceZ(c, KyAabb(c - KyVector3(e, e, e), c + KyVector3(e, e, e)));
        const float bottom = c.z - e;
        if (surface <= kKyNoWaterHeight || surface <= bottom) continue;
        const float vz = float(v.z()) + g.z * t;
        // Steps back from the sample to the moment of contact at the current fall speed. A bottom
        // 1 m under the surface at -10 m/s gives t - 0.1. While the boat still rises, the sample
        // time itself is returned.
        return vz < kStuntEpsilon ? t - (bottom - surface) / vz : t;
    }
    // Reached when there is no water service or no sample touches water.
    return 3.0f;
}

const KyStunt* KyDriverStunts::chooseStunt(const std::function<bool(const KyStuntGroup&)>& owned, int32_t aiLevel) {
    const KyStuntTable* table = KyStuntTable::current();
    if (!table) return nullptr;
    const float airTime = predictAirTime();
    std::vector<const KyStuntGroup*> best;
    int32_t bestScore = INT32_MIN;
    for (const auto& g : table->getGroups()) {
        if (g->stunts.empty()) continue;
        // The first stunt's duration stands for the whole group. Half of the post safety window is
        // taken off, because a touch that late in the clip does not crash the boat.
        const float required = g->stunts.front()->getDuration() - g->postSafetyWindow * 0.5f;
        // An AI level limits the group's level and always demands enough air time. Without one,
        // the ownership test decides, and level 1 groups are offered however short the flight. An
        // empty ownership test then rejects every group.
        const bool fits = aiLevel >= 0 ? g->level <= aiLevel && required < airTime
                                       : owned && owned(*g) && (g->level == 1 || required < airTime);
        if (!fits) continue;
        // The score already includes the repetition penalty, so a group that was just performed
        // can fall behind others and the choice varies.
        const int32_t score = calcStuntScore(*g);
        if (score > bestScore) {
            bestScore = score;
            best.clear();
        }
        // Also runs right after a new best has cleared the list, so the list holds every group
        // tied at the best score.
        if (score == bestScore) best.push_back(g.get());
    }
    if (best.empty()) return nullptr;
    KyRand& rand = KyRand::global();
    const KyStuntGroup* group = best[size_t(rand.range(0, int(best.size())))];
    return group->stunts[size_t(rand.range(0, int(group->stunts.size())))];
}

void KyDriverStunts::startComboStunt(const KyStunt* followUp) {
    if (!followUp || !m_active || !followUp->group) return;
    float localTime = 0.0f;
    if (!m_animations.empty()) {
        const Animation& c = m_animations.back();
        // Converts the clip position to the new time factor so both clips stand at the same
        // elapsed time: 0.6 s at factor 1.2 is 0.5 s elapsed, which is 0.4 s at factor 0.8.
        localTime = c.timeFactor > 0.0f ? c.localTime / c.timeFactor * followUp->group->timeFactor : 0.0f;
    }
    m_stunt = followUp;
    // The old animation stays in the list to be faded out. The reference taken above may dangle
    // after this push, so the local time was copied out first.
    m_animations.push_back({followUp, m_time, localTime, followUp->group->timeFactor, 0.0f});
    if (m_boat.recorder) m_boat.recorder->recordStuntChain(followUp->nameHash);
}

void KyDriverStunts::onRagdoll() {
    if (m_state != State::Stunt) return;
    // The exit has to run while m_succeeded still describes this stunt; a clip that completed in
    // the last tick but has not yet been left is still rewarded.
    exitStunt();
    m_state = State::Drive;
    m_time = 0.0f;
}

void KyDriverStunts::tick(float dt) {
    // Transitions first, on what the last tick pulsed.
    switch (m_state) {
    case State::Drive:
        if (m_stunt && m_stunt->group) {
            m_state = State::Stunt;
            m_time = 0.0f;
            enterStunt();
        }
        break;
    case State::Stunt:
        if (m_donePulse || m_abortPulse) {
            // Completion wins when both pulses are set.
            const bool abort = !m_donePulse;
            m_donePulse = m_abortPulse = false;
            if (abort) m_aborted = true;
            exitStunt();
            m_state = abort ? State::AbortStunt : State::Drive;
            m_time = 0.0f;
            // A completed stunt ends the tick here, while an aborted one goes on and begins its
            // fade in the same tick.
            if (!abort) return;
        }
        break;
    case State::AbortStunt:
        // The fade reached full drive weight in an earlier tick, so the last stunt pose has
        // already been given weight zero before it is dropped.
        if (m_driveWeight >= 1.0f) {
            clearAnimations();
            m_state = State::Drive;
            m_time = 0.0f;
            return;
        }
        break;
    }
    // Pulses count for one transition check. An abort asked for while driving is discarded here
    // and cannot hit a later stunt.
    m_donePulse = m_abortPulse = false;
    m_time += dt;
    if (m_state == State::Stunt) tickStunt(dt);
    else if (m_state == State::AbortStunt) tickAbort(dt);
}

void KyDriverStunts::enterStunt() {
    const KyStunt& s = *m_stunt;
    m_animations.push_back({&s, m_time, 0.0f, s.group->timeFactor, 0.0f});
    for (int i = 0; i < 3; ++i) m_plannedRate[i] = m_rate[i] = m_angles[i] = 0.0f;
    KyRigidBody& body = m_boat.getBody();
    // The angles start at zero from the current orientation, so the constraint's first target
    // matches the boat and nothing snaps.
    m_base = body.getWorldTransform().getBasis();
    if (KyDynamics* dynamics = KyDynamics::instance()) {
        const btTransform identity = btTransform::getIdentity();
        m_constraint = std::make_unique<btGeneric6DofConstraint>(body, btTypedConstraint::getFixedBody(), identity,
                                                                 btTransform(m_base), true);
        // The huge linear range leaves translation free, while equal lower and upper angular
        // limits lock the rotation to the target frame.
        m_constraint->setLinearLowerLimit(btVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
        m_constraint->setLinearUpperLimit(btVector3(FLT_MAX, FLT_MAX, FLT_MAX));
        m_constraint->setAngularLowerLimit(btVector3(0, 0, 0));
        m_constraint->setAngularUpperLimit(btVector3(0, 0, 0));
        dynamics->addConstraint(m_constraint.get(), true);
    }
    m_active = true;
    m_succeeded = m_aborted = false;
    m_stuntContact = m_boat.hasAirborneContact();
    if (m_boat.recorder) m_boat.recorder->recordStuntStart(s.nameHash);
    if (callbacks.onStuntStarted) callbacks.onStuntStarted(s);
}

void KyDriverStunts::tickStunt(float dt) {
    // Latches the contact, so a brief touch is remembered until the next stunt starts.
    m_stuntContact = m_stuntContact || m_boat.hasAirborneContact();
    const KyStunt& s = *m_stunt;
    const KyStuntGroup& g = *s.group;
    const float t = m_time;
    const float D = s.getDuration();
    const float R[3] = {s.rotX * kStuntDegToRad, s.rotY * kStuntDegToRad, s.rotZ * kStuntDegToRad};
    const float r = s.rotRamp;
    // The ramp is a fraction of the duration. The rate climbs for f seconds, holds, and falls for
    // f seconds, which covers the same angle as full rate over D - f.
    const float f = r * D;
    if (t < D && f > kStuntEpsilon) {
        for (int i = 0; i < 3; ++i) {
            if (t < f) {
                // For 360 degrees in 2 s with a ramp of 0.25, f is 0.5 s and the full rate is 360
                // / 1.5 = 240 degrees per second, scaled here by t / f.
                m_rate[i] = (1.0f - r) * D > 0.0f ? R[i] / ((1.0f - r) * D) * (t / f) : 0.0f;
            } else if (t > D - f) {
                m_rate[i] = m_plannedRate[i] * (D - t) / f;
            } else {
                // Replans from the angle still missing, so errors and a follow-up's new target are
                // absorbed. The divisor is the hold time left plus half the final ramp: at t = 0.5
                // in the example, 300 / 1.25 = 240.
                m_plannedRate[i] = (R[i] - m_angles[i]) / (D - t - f + f * 0.5f);
                // Limits the change of rate to the slope of the ramp, so a follow-up does not make
                // the turn jump.
                const float maxStep = std::fabs(m_plannedRate[i] / f) * dt;
                m_rate[i] += std::clamp(m_plannedRate[i] - m_rate[i], -maxStep, maxStep);
            }
        }
    }
    const btRigidBody& body = m_boat.getBody();
    const btVector3 v = body.getLinearVelocity();
    // At very low speed the velocity gives no usable heading, so the previous base is kept.
    if (m_boat.isLaunched() && v.length() > 1.0f) {
        const KyVector3 up = m_boat.getLaunchUp();
        m_base = stuntOrientation(v, btVector3(up.x, up.y, up.z));
    }
    for (int i = 0; i < 3; ++i) m_angles[i] += m_rate[i] * dt;
    if (m_constraint) {
        btMatrix3x3 turn;
        turn.setEulerZYX(m_angles[0], m_angles[1], m_angles[2]);
        // Multiplying on the right turns the boat about the base's own axes. The other body is the
        // fixed one, so this frame is the target orientation in the world.
        m_constraint->getFrameOffsetB().setBasis(m_base * turn);
    }

    // Animation weights.
    for (Animation& a : m_animations) a.localTime += dt * a.timeFactor;
    const float b = stuntFade(t, g.blendInTime);
    for (size_t i = 0; i < m_animations.size(); ++i) {
        Animation& a = m_animations[i];
        if (i == 0) {
            a.weight = b;
            continue;
        }
        const float k = stuntFade(t - a.startTime, a.stunt->group->blendInTime);
        // Overwrites the weight the previous animation got one pass earlier, so each new clip
        // takes over from its predecessor. With b = 1 and k = 0.25 the pair gets 0.75 and 0.25.
        m_animations[i - 1].weight = (1.0f - k) * b;
        a.weight = k * b;
    }
    m_driveWeight = 1.0f - b;
    // The blend out overrides the weights above. With D = 2, a blend of 0.4 s and t = 1.9 the clip
    // keeps 0.25 and driving gets 0.75.
    if (!m_animations.empty() && t > D - g.blendOutTime) {
        const float w = g.blendOutTime > 0.0f ? stuntClamp01((D - t) / g.blendOutTime) : 0.0f;
        m_animations.back().weight = w;
        m_driveWeight = 1.0f - w;
    }

    // Outcome.
    if (t > D) {
        m_donePulse = true;
        m_succeeded = true;
    } else if (m_boat.getHull().touchingWater) {
        // With D = 2, a pre window of 0.2 and a post window of 0.3, a touch up to 0.2 s aborts,
        // one between 0.2 and 1.7 s crashes, and a later one lets the clip finish.
        if (t <= g.preSafetyWindow) {
            if (abortsOnTouch) abortStunt();
            m_aborted = true;
        } else if (t < D - g.postSafetyWindow) {
            m_boat.requestCrash();
        }
    }
}

void KyDriverStunts::exitStunt() {
    if (KyEventManager* events = KyEventManager::instance()) {
        KyParams params;
        params.addEntity(&m_boat);
        params.addBool(m_succeeded);
        events->broadcast("OnStuntFinished", params);
    }
    m_active = false;
    if (m_constraint) {
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeConstraint(m_constraint.get());
        m_constraint.reset();
    }
    // Earlier effects stop before the reward effect below starts, or the reward would be stopped
    // with them.
    if (callbacks.stopEffects) callbacks.stopEffects();
    if (m_succeeded && m_stunt && m_stunt->group) {
        const KyStuntGroup& g = *m_stunt->group;
        const float boost = calcStuntBoost(g);
        const int32_t points = calcStuntScore(g);
        m_boat.addBoostEnergy(boost);
        m_boat.stuntScore += points;
        // Counted after the boost and points were computed, so the first completion pays in full.
        ++m_repetitions[g.nameHash];
        // Picks the effect set from the rounded boost: 7.6 rounds to 8 and gives Reward4, while
        // anything that halves to zero still gives Reward1.
        const int32_t n = std::max(1, int32_t(std::lround(boost)) / 2);
        if (callbacks.startEffects) callbacks.startEffects(("Reward" + std::to_string(n)).c_str());
    }
    m_stunt = nullptr;
    if (m_boat.recorder) m_boat.recorder->recordStuntEnd();
    // An aborted stunt keeps its clips for tickAbort to fade; tick clears them when the fade is
    // over.
    if (!m_aborted) {
        clearAnimations();
    }
}

void KyDriverStunts::tickAbort(float dt) {
    // A full fade takes a quarter of a second, less if the stunt was still blending in and driving
    // had some weight left.
    m_driveWeight += 4.0f * dt;
    if (m_driveWeight >= 1.0f) m_driveWeight = 1.0f;
    if (!m_animations.empty()) m_animations.back().weight = 1.0f - m_driveWeight;
}

void KyDriverStunts::clearAnimations() {
    m_animations.clear();
    m_driveWeight = 1.0f;
}
