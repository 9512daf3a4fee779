/*
 * Drives a boat on this machine from the messages of the peer that steers it. Location and recover
 * messages are shifted to the local clock and kept as a received state, which tick carries forward
 * by its own velocities when no new one has come. tick then compares that state with the body and
 * either prepares corrections, which tickBounce applies at the physics step, or moves the boat
 * directly when the gap is large. Stunt, boost, ragdoll and finish messages act as they arrive.
 * onPostLoad registers the driver for its messages, and onPreRelease or the destructor takes it
 * out again.
 */
#include "KyRemoteDriver.h"

#include "KyBoatEntity.h"
#include "KyDriverFinishedReplicationMsg.h"
#include "KyDriverLocationReplicationMsg.h"
#include "KyDriverRecoverReplicationMsg.h"
#include "KyDriverStuntReplicationMsg.h"
#include "KyGfxDrawParams.h"
#include "KyHumanDriver.h"
#include "KyHumanDriverReplicator.h"
#include "KyMathUtil.h"
#include "KyQuaternion.h"
#include "KyRigidBody.h"
#include "KyStuntTable.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;

// Brings an angle into -pi to pi, so 3.5 becomes about -2.78. A NaN or infinite angle becomes 0,
// which keeps it from spreading through later sums.
float remoteWrapAngle(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::remainder(a, 2.0f * kPi);
    return a;
}

btVector3 remoteBt(const KyVector3& v) { return btVector3(v.x, v.y, v.z); }
KyVector3 remoteKy(const btVector3& v) { return KyVector3(float(v.x()), float(v.y()), float(v.z())); }

// The body's basis for a model matrix (model rows are the basis columns).
btMatrix3x3 remoteBasis(const KyMatrix& m) {
    // btMatrix3x3 takes its values row by row, so listing m[0][0], m[1][0], m[2][0] first
    // transposes the model matrix.
    return btMatrix3x3(m.m[0][0], m.m[1][0], m.m[2][0], m.m[0][1], m.m[1][1], m.m[2][1], m.m[0][2], m.m[1][2],
                       m.m[2][2]);
}

std::unique_ptr<KyBoatDriver> makeRemoteDriver(KyBoatEntity& boat) { return std::make_unique<KyRemoteDriver>(boat); }
}  // namespace

const KyTypeRecord KyRemoteDriver::kTypeRecord{"KyRemoteDriver", &KyDriverEntity::kTypeRecord};

KyRemoteDriver::Hooks& KyRemoteDriver::hooks() {
    static Hooks h;
    return h;
}

void KyRemoteDriver::registerDriverType() { KyBoatEntity::registerDriverType("Remote", &makeRemoteDriver); }
// Registering a null factory under the same name is how the type is withdrawn.
void KyRemoteDriver::unregisterDriverType() { KyBoatEntity::registerDriverType("Remote", nullptr); }

KyRemoteDriver::KyRemoteDriver(KyBoatEntity& boat) : KyDriverEntity(boat), m_stunts(boat) {
    m_stunts.abortsOnTouch = false;
}

// Covers a driver destroyed without onPreRelease, which would have cleared m_manager. The entry is
// removed only while this object is its listener, because another driver may have registered under
// the same id since.
KyRemoteDriver::~KyRemoteDriver() {
    if (!m_manager) return;
    const KyReplicationManager::Entry* e = m_manager->findReplicator(m_replicationId);
    if (e && e->listener == this) m_manager->removeReplicator(m_replicationId);
}

int32_t KyRemoteDriver::localNetworkTime() {
    const KyNetGameManager* net = KyNetGameManager::instance();
    return net ? net->getNetworkTime() : 0;
}

void KyRemoteDriver::onPostLoad() {
    KyDriverEntity::onPostLoad();
    // The id is derived from the boat's netGameId, so that must be set before this runs.
    m_replicationId = KyHumanDriverReplicator::driverReplicationId(m_boat.netGameId);
    m_manager = KyReplicationManager::instance();
    if (m_manager) m_manager->addReplicator(m_replicationId, this, 0.0f);
}

void KyRemoteDriver::onPreRelease() {
    KyDriverEntity::onPreRelease();
    if (m_manager) {
        const KyReplicationManager::Entry* e = m_manager->findReplicator(m_replicationId);
        if (e && e->listener == this) m_manager->removeReplicator(m_replicationId);
    }
    m_manager = nullptr;
}

// --- Messages ---------------------------------------------------------------------

void KyRemoteDriver::onReplicationMessage(KyNetGameManager::Peer* peer, uint8_t code, const uint8_t* body) {
    // Location and recover need the peer for its clock offset; the other codes do without it.
    // Messages that lack what they need, and unknown codes, are ignored.
    switch (code) {
        case KyNetGameMsg::kDriverLocation:
            if (peer && body) onLocation(*peer, body);
            break;
        case KyNetGameMsg::kDriverRecover:
            if (peer && body) onRecover(*peer, body);
            break;
        case KyNetGameMsg::kDriverRagdoll: KyDriverEntity::startRagdoll(); break;
        case KyNetGameMsg::kDriverBoostStart: m_boat.notifyBoostStart(); break;
        case KyNetGameMsg::kDriverStunt:
            if (body) {
                KyDriverStuntReplicationMsg stunt;
                stunt.read(body);
                onStunt(stunt.stuntId);
            }
            break;
        case KyNetGameMsg::kDriverStuntAborted: m_stunts.abortStunt(); break;
        case KyNetGameMsg::kDriverFinished:
            if (body) {
                KyDriverFinishedReplicationMsg finished;
                finished.read(body);
                m_boat.race.raceTime = double(finished.totalTime);
                m_boat.race.bestLapTime = finished.bestTime;
                m_boat.race.dnf = finished.dnf;
                m_finishedReceived = true;
            }
            break;
        default: break;
    }
}

void KyRemoteDriver::onLocation(const KyNetGameManager::Peer& peer, const uint8_t* body) {
    // Without a synchronised clock the stamp cannot be placed in local time, so the message is
    // dropped.
    if (!peer.clockSynchronised) return;
    KyDriverLocationReplicationMsg msg;
    msg.read(body);
    // Peer time to local time, in the clock's own wrap-around.
    const int32_t t = int32_t(msg.time - uint32_t(peer.clockOffset));
    // With a stamp of 5000 and an offset of 1200, t is 3800. A duplicate or late message is
    // dropped here, so the state never steps back to an older location.
    if (!(t > m_lastTime)) return;
    m_position = msg.position;
    m_rotation = msg.rotation;
    m_velocity = msg.linearVelocity;
    m_angularVelocity = msg.angularVelocity;
    m_boat.controls.steering = msg.steering;
    m_boat.controls.throttle = msg.throttle;
    m_hasBoost = msg.boostAvailable;
    m_boosting = msg.boosting;
    m_lastTime = t;
    m_fresh = true;
    // A stamp far behind the local clock (or a false one) must not throw
    // the boat across the course: at most kMaxExtrapolation ahead.
    const float ahead = float(int64_t(localNetworkTime()) - int64_t(t)) * 0.001f;
    // Times are in milliseconds: at local time 4000, a t of 3800 moves the state 0.2 s ahead. A
    // stamp in the local future is used as it is.
    if (ahead > 0.0f) advanceReceived(std::min(ahead, kMaxExtrapolation));
}

void KyRemoteDriver::onRecover(const KyNetGameManager::Peer& peer, const uint8_t* body) {
    if (!peer.clockSynchronised) return;
    KyDriverRecoverReplicationMsg msg;
    msg.read(body);
    m_position = msg.position;
    m_rotation = msg.rotation;
    m_velocity = KyVector3();
    m_angularVelocity = KyVector3();
    // Storing this stamp makes onLocation drop locations sent before the recover, which would
    // otherwise pull the boat back to its old place.
    m_lastTime = int32_t(msg.time - uint32_t(peer.clockOffset));
    m_fresh = true;
    m_boat.placeAt(m_position, m_rotation, true, false);
    KyDriverEntity::onRecovered();
}

// During a stunt the hash is looked up only among that stunt's follow-ups, and an unmatched one is
// ignored rather than starting a root stunt midway. Otherwise it must name a root stunt.
void KyRemoteDriver::onStunt(uint32_t hash) {
    if (m_stunts.isActive() && m_stunts.getStunt()) {
        for (const auto& followUp : m_stunts.getStunt()->followUps)
            if (followUp->nameHash == hash) {
                m_stunts.startComboStunt(followUp.get());
                return;
            }
        return;
    }
    const KyStuntTable* table = KyStuntTable::current();
    if (!table) return;
    for (const auto& root : table->getRootStunts())
        if (root->nameHash == hash) {
            m_stunts.setStunt(root.get());
            return;
        }
}

// --- Tick -------------------------------------------------------------------------

void KyRemoteDriver::advanceReceived(float seconds) {
    m_position += m_velocity * seconds;
    m_rotation.x = remoteWrapAngle(m_rotation.x + m_angularVelocity.x * seconds);
    m_rotation.y = remoteWrapAngle(m_rotation.y + m_angularVelocity.y * seconds);
    m_rotation.z = remoteWrapAngle(m_rotation.z + m_angularVelocity.z * seconds);
}

void KyRemoteDriver::tick(float dt) {
    m_stunts.tick(dt);
    KyDriverEntity::tick(dt);

    const KyVector3 position = m_boat.getModelTransform().getTranslation();
    if (KyHumanDriver::hooks().updateSector.isInstalled()) {
        KyVector3 direction;
        m_sector = KyHumanDriver::hooks().updateSector(m_sector, position, m_boat.race.lap, getCheckpointIndex(),
                                                       direction);
    }

    m_boat.controls.boost = m_boosting;
    // The message says only whether boost is available, so the energy is either full or zero.
    m_boat.setBoostEnergy(m_hasBoost ? KyBoatEntity::kMaxBoostEnergy : 0.0f);
    // Cleared on every tick so that tickBounce does not go on applying an old correction while
    // snapping or once the data is stale.
    m_linearCorrection = KyVector3();
    m_angularCorrection = KyVector3();

    if (m_lastTime > 0) {
        const int64_t age = int64_t(localNetworkTime()) - int64_t(m_lastTime);
        // A fresh state was already set by its message, so adding dt as well would count that time
        // twice.
        if (!m_fresh) advanceReceived(dt);
        computeAngularCorrection();
        const KyVector3 offset = m_position - position;
        const float d2 = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
        // The two distances keep the mode from flickering: tracking ends beyond kSnapDistance, and
        // snapping ends within kTrackDistance. The second test is not an else, so a switch to
        // kSnap moves the boat in the same tick.
        if (m_mode == kTrack) {
            if (d2 > kSnapDistance * kSnapDistance) {
                m_mode = kSnap;
            } else if (age < kStaleAge) {
                const KyVector3 v = remoteKy(m_boat.getBody().getLinearVelocity());
                // Position gap and velocity gap are added: 2 units behind and 1 unit/s too slow
                // gives 3 times the gain. The mass factor makes the acceleration the same for
                // light and heavy boats.
                m_linearCorrection = (offset + (m_velocity - v)) * (kCorrectionGain * m_boat.getMass());
            }
        }
        if (m_mode == kSnap) {
            if (d2 < kTrackDistance * kTrackDistance) m_mode = kTrack;
            else if (age < kStaleAge) moveTowardsReceived(dt);
        }
    }
    m_fresh = false;
}

void KyRemoteDriver::computeAngularCorrection() {
    const btMatrix3x3 current = m_boat.getBody().getWorldTransform().getBasis();
    const btMatrix3x3 target = remoteBasis(KyMathUtil::eulerAnglesToMatrix(m_rotation));
    // The world-space turn that takes the current orientation to the target.
    btQuaternion q;
    (target * current.transpose()).getRotation(q);
    q.normalize();
    // q and -q are the same orientation, and a w of 0 or more picks the shorter turn: 240 degrees
    // one way becomes 120 the other.
    if (q.w() < 0) q = -q;
    float angle = float(q.getAngle());
    btVector3 turn(0, 0, 0);
    // Near zero the axis is ill-defined, so turn stays zero and only the spin difference counts.
    if (angle > 1e-6f) {
        if (angle > kPi) angle -= 2.0f * kPi;
        turn = q.getAxis() * angle;
    }
    const btVector3 spin = remoteBt(m_angularVelocity) - m_boat.getBody().getAngularVelocity();
    m_angularCorrection = remoteKy((turn + spin) * kCorrectionGain);
}

void KyRemoteDriver::moveTowardsReceived(float dt) {
    // The share of the gap closed this tick: 0.032 at a dt of 0.016. The cap at 1 stops a long
    // frame from overshooting the target.
    const float f = std::min(2.0f * dt, 1.0f);
    const KyMatrix& current = m_boat.getModelTransform();
    const KyQuaternion from = KyQuaternion::fromRotationMatrix(current);
    const KyQuaternion to = KyQuaternion::fromEulerAngles(m_rotation);
    KyQuaternion q = KyQuaternion::slerp(from, to, f);
    const float len = std::sqrt(q.dot(q));
    if (len > 0.0f) q = q * (1.0f / len);
    KyMatrix moved = q.toRotationMatrix();
    const KyVector3 p = current.getTranslation();
    moved.setTranslation(p + (m_position - p) * f);
    // Read before the transform is set and written back after it, so the body keeps its spin
    // whatever setModelTransform does to it.
    const btVector3 spin = m_boat.getBody().getAngularVelocity();
    m_boat.setModelTransform(moved);
    // Taking over the received velocity means the body already moves with the target when tracking
    // resumes.
    m_boat.getBody().setLinearVelocity(remoteBt(m_velocity));
    m_boat.getBody().setAngularVelocity(spin);
}

void KyRemoteDriver::tickBounce(float fixedStep) {
    KyRigidBody& body = m_boat.getBody();
    body.applyCentralForce(remoteBt(m_linearCorrection) * body.getLinearFactor());
    // The angular correction is an acceleration, so it is scaled by the step here, while the
    // central force above is integrated by the physics engine.
    body.setAngularVelocity(body.getAngularVelocity() + remoteBt(m_angularCorrection) * fixedStep);
}

void KyRemoteDriver::draw(const KyGfxDrawParams& params) {
    KyDriverEntity::draw(params);
    if (params.flag || m_boat.displayName.empty() || !hooks().drawDriverName.isInstalled()) return;
    hooks().drawDriverName(params, m_boat.getModelTransform(), 1.0f, m_boat.displayName.c_str());
}
