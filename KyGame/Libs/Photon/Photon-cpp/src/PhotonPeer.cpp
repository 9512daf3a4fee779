/*
 * Forwards the client's calls to a connection core: TPeer for TCP, EnetPeer for any other protocol
 * value. One settings object serves every core this peer creates, so the settings outlive a change
 * of protocol. The first core is made in the constructor, and each connect checks whether the
 * protocol still matches before it goes on.
 */
#include "PhotonPeer.h"

#include "EnetPeer.h"
#include "PeerData.h"
#include "TPeer.h"

namespace ExitGames {
namespace Photon {

using namespace Common;
using namespace Internal;

#define PHOTONPEER_LOG(level, function, ...) EGLOG_TO(mLogger, (level), "PhotonPeer::" function, __VA_ARGS__)

PhotonPeer::PhotonPeer(PhotonListener& listener, nByte connectionProtocol)
    : mSettings(std::make_unique<PeerData>(&listener)), mConnectionProtocol(connectionProtocol), mCoreProtocol(0) {
    mLogger.setLevel(DebugLevel::WARNINGS);
    mLogger.setListener(&listener);
    createPeerBase();
}

PhotonPeer::~PhotonPeer() {
    mSettings->releaseKeys();
    // The core works on a raw pointer to mSettings, so it is dropped here while the settings still
    // exist, whatever the order of the members.
    mCore.reset();
}

void PhotonPeer::createPeerBase() {
    // Keeps the present core while the protocol is unchanged, so connecting again does not throw
    // its state away.
    if (mCore && mCoreProtocol == mConnectionProtocol) return;
    std::shared_ptr<PeerBase> core;
    if (mConnectionProtocol == PROTOCOL_TCP) {
        core = std::make_shared<TPeer>(mSettings.get(), &mLogger);
    } else {
        core = std::make_shared<EnetPeer>(mSettings.get(), &mLogger);
        if (mConnectionProtocol != PROTOCOL_UDP)
            PHOTONPEER_LOG(DebugLevel::ERRORS, "createPeerBase()", u"PhotonPeer: Unknown ConnectionProtocol: %u. Falling back to UDP.",
                           unsigned(mConnectionProtocol));
    }
    // Stores the requested value even after the fallback: an unknown protocol then matches itself
    // at the next connect, so the core is not rebuilt and the error is not logged again.
    mCoreProtocol = mConnectionProtocol;
    // A service call still running keeps the old core until it returns.
    mCore = core;
}

bool PhotonPeer::connect(const JString& address, const JString& applicationId, const Object& customData) {
    createPeerBase();
    return mCore->connect(address, applicationId, customData);
}

bool PhotonPeer::connect(const JString& address, const JString& applicationId) {
    return connect(address, applicationId, Object());
}

void PhotonPeer::disconnect() {
    PHOTONPEER_LOG(DebugLevel::ALL, "disconnect()", u"");
    mCore->disconnect();
}

void PhotonPeer::service(bool dispatch) {
    // The local copy holds a reference: a callback that connects with another protocol replaces
    // mCore, and without the copy that would destroy the core whose method is still running.
    const std::shared_ptr<PeerBase> core = mCore;
    core->service(dispatch);
}

void PhotonPeer::serviceBasic() {
    const std::shared_ptr<PeerBase> core = mCore;
    core->serviceBasic();
}

bool PhotonPeer::opCustom(const OperationRequest& operationRequest, bool sendReliable, nByte channelId, bool encrypt) {
    return mCore->opCustom(operationRequest, sendReliable, channelId, encrypt, 2);
}

bool PhotonPeer::sendOutgoingCommands() { return mCore->sendOutgoingCommands(); }
bool PhotonPeer::sendAcksOnly() { return mCore->sendAcksOnly(); }
bool PhotonPeer::dispatchIncomingCommands() { return mCore->dispatchIncomingCommands(); }
bool PhotonPeer::establishEncryption() { return mCore->establishEncryption(); }
void PhotonPeer::fetchServerTimestamp() { mCore->fetchServerTimestamp(); }

void PhotonPeer::resetTrafficStats() {
    mCore->resetTrafficStats();
    // Sets the running flag as well, so resetting stopped statistics also starts them.
    mSettings->setStatsRunning(true);
}

void PhotonPeer::resetStatsMaxima() { mCore->getGameLevelStats().resetMaximumCounters(); }

JString PhotonPeer::statsToString(bool all) const {
    PeerBase& core = *mCore;
    JString text(u"Rtt(variance): ");
    text.append(core.getRoundTripTime());
    text += JString(u"(");
    text.append(core.getRoundTripTimeVariance());
    text += JString(u"). Ms since last receive: ");
    // Unsigned subtraction keeps the age right when the millisecond tick wraps: a last receive at
    // 0xFFFFFFF0 and a present tick of 0x10 give 32 ms.
    text.append(int(uint32_t(getTimeMs()) - uint32_t(core.getStatsReceiveTime())));
    text += JString(u". Stats elapsed: ");
    // Integer division drops the fraction, so 1999 ms prints as 1sec.
    text.append(mSettings->getStatsElapsedMs() / 1000);
    text += JString(u"sec. ");
    text += core.getGameLevelStats().timingToString();
    if (all) {
        text += JString(u"Incoming: ");
        text += core.getIncomingStats().toString();
        text += JString(u". Outgoing: ");
        text += core.getOutgoingStats().toString();
    }
    return text;
}

void PhotonPeer::pingServer(const JString& address, unsigned int attempts) { mCore->pingServer(address, attempts); }

bool PhotonPeer::initPayloadEncryption(const JVector<nByte>& secret) {
    return mCore->initPayloadEncryption(secret.getCArray(), int(secret.getSize()));
}

bool PhotonPeer::initUdpEncryption(const JVector<nByte>& encryptionSecret, const JVector<nByte>& hmacSecret) {
    return mCore->initDatagramEncryption(encryptionSecret.getCArray(), int(encryptionSecret.getSize()),
                                         hmacSecret.getCArray(), int(hmacSecret.getSize()));
}

int PhotonPeer::getPeerState() const { return mCore->getPeerState(); }

void PhotonPeer::setCRCEnabled(bool enabled) {
    // In every state but disconnected the call logs an error and leaves the old setting in place.
    if (mCore->getState() != PeerBase::PS_DISCONNECTED) {
        PHOTONPEER_LOG(DebugLevel::ERRORS, "setCRCEnabled()", u"CRCEnabled can only be set while disconnected.");
        return;
    }
    mSettings->setCrcEnabled(enabled);
}

bool PhotonPeer::getCRCEnabled() const { return mSettings->crcEnabled; }

bool PhotonPeer::setDebugOutputLevel(int level) {
    // A level above ALL is refused before it reaches the logger, which keeps its current one; for
    // other levels the logger's own answer is returned.
    if (level > DebugLevel::ALL) return false;
    return mLogger.setLevel(level);
}

int PhotonPeer::getRoundTripTime() const { return mCore->getRoundTripTime(); }
int PhotonPeer::getServerTimeOffset() const { return mCore->getServerTimeOffset(); }
bool PhotonPeer::isServerTimeAvailable() const { return mCore->isServerTimeAvailable(); }

#undef PHOTONPEER_LOG

}  // namespace Photon
}  // namespace ExitGames
