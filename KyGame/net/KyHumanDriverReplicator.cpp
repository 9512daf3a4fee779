/*
 * Sends the local boat's state along two paths: the replication manager's periodic tick sends the
 * location, and send() turns a driver event into a message or a bare signal at once. Both look up
 * the playing manager on each call, so they fall silent when play ends without being told. The
 * registration lasts from constructor to destructor, and the boat and replication manager are held
 * by reference, so both must outlive the object.
 */
#include "KyHumanDriverReplicator.h"

#include "KyBoatEntity.h"
#include "KyDriverFinishedReplicationMsg.h"
#include "KyDriverLocationReplicationMsg.h"
#include "KyDriverRecoverReplicationMsg.h"
#include "KyDriverStuntReplicationMsg.h"
#include "KyHash.h"
#include "KyHumanDriver.h"
#include "KyMathUtil.h"
#include "KyRigidBody.h"

// The id depends on the text alone, so machines that know a peer's id get the same result without
// exchanging it: peer "42" hashes "Driver42".
uint32_t KyHumanDriverReplicator::driverReplicationId(const std::string& peerId) {
    return hashFnv32(("Driver" + peerId).c_str());
}

KyNetGameManager* KyHumanDriverReplicator::playingManager() {
    KyNetGameManager* net = KyNetGameManager::instance();
    return net && net->isPlaying() ? net : nullptr;
}

std::unique_ptr<KyBoatReplicationLink> KyHumanDriverReplicator::create(KyHumanDriver& driver) {
    KyNetGameManager* net = playingManager();
    KyReplicationManager* manager = KyReplicationManager::instance();
    if (!net || !manager) return nullptr;
    // The constructor registers the new object, so the caller only has to keep it alive.
    return std::make_unique<KyHumanDriverReplicator>(driver.getBoat(), *manager,
                                                     driverReplicationId(net->getLocalPeerId()));
}

KyHumanDriverReplicator::KyHumanDriverReplicator(KyBoatEntity& boat, KyReplicationManager& manager, uint32_t id)
    : m_boat(boat), m_manager(manager), m_id(id) {
    m_manager.addReplicator(m_id, this, kRate);
}

KyHumanDriverReplicator::~KyHumanDriverReplicator() {
    // Another listener may have taken the id since; only our own entry goes.
    const KyReplicationManager::Entry* e = m_manager.findReplicator(m_id);
    if (e && e->listener == this) m_manager.removeReplicator(m_id);
}

void KyHumanDriverReplicator::fillLocation(const KyBoatEntity& boat, int32_t networkTime,
                                           KyDriverLocationReplicationMsg& msg) {
    const KyMatrix& model = boat.getModelTransform();
    msg.position = model.getTranslation();
    msg.rotation = KyMathUtil::matrixToEulerAngles(model);
    const btVector3 v = boat.getBody().getLinearVelocity();
    const btVector3 w = boat.getBody().getAngularVelocity();
    msg.linearVelocity = KyVector3(float(v.x()), float(v.y()), float(v.z()));
    msg.angularVelocity = KyVector3(float(w.x()), float(w.y()), float(w.z()));
    msg.steering = boat.getSteering();
    msg.throttle = boat.getThrottle();
    msg.boosting = boat.isBoosting();
    // Depends on stored energy alone, whereas the ghost recorder's flag also requires an
    // unfinished race.
    msg.boostAvailable = boat.getBoostEnergy() > 0.0f;
    msg.time = uint32_t(networkTime);
}

void KyHumanDriverReplicator::onReplicationTick() {
    KyNetGameManager* net = playingManager();
    if (!net) return;
    KyDriverLocationReplicationMsg location;
    fillLocation(m_boat, net->getNetworkTime(), location);
    sendNetGameMsg(nullptr, 0, m_id, location);
    // Repeated on each tick after the finish, so a lost message is made good by the next one,
    // about 0.1 s later. The location keeps being sent as well.
    if (m_boat.race.finished) sendFinished();
}

// Does not test for a playing manager itself; both callers have already done so.
void KyHumanDriverReplicator::sendFinished() {
    KyDriverFinishedReplicationMsg finished;
    finished.totalTime = float(m_boat.race.raceTime);
    finished.bestTime = m_boat.race.bestLapTime;
    finished.dnf = m_boat.race.dnf;
    sendNetGameMsg(nullptr, 0, m_id, finished);
}

// stuntHash matters only for kStuntStart; the other events ignore it.
void KyHumanDriverReplicator::send(Event event, uint32_t stuntHash) {
    KyNetGameManager* net = playingManager();
    if (!net) return;
    switch (event) {
        case kRecovered: {
            KyDriverRecoverReplicationMsg recover;
            // The pose is read now, so the boat must already stand at its recovered place when
            // this event is raised.
            const KyMatrix& model = m_boat.getModelTransform();
            recover.position = model.getTranslation();
            recover.rotation = KyMathUtil::matrixToEulerAngles(model);
            recover.time = uint32_t(net->getNetworkTime());
            sendNetGameMsg(nullptr, 0, m_id, recover);
            break;
        }
        // A signal passes just the replication id and a code, for events that need no further
        // data.
        case kRagdollStart: sendNetGameSignal(nullptr, 0, m_id, KyNetGameMsg::kDriverRagdoll); break;
        case kBoostStart: sendNetGameSignal(nullptr, 0, m_id, KyNetGameMsg::kDriverBoostStart); break;
        case kStuntStart: {
            KyDriverStuntReplicationMsg stunt;
            stunt.stuntId = stuntHash;
            sendNetGameMsg(nullptr, 0, m_id, stunt);
            break;
        }
        case kStuntAborted: sendNetGameSignal(nullptr, 0, m_id, KyNetGameMsg::kDriverStuntAborted); break;
        // Sends the finish without waiting for the next tick; the ticks repeat it while the race
        // stays marked finished.
        case kFinished: sendFinished(); break;
    }
}
