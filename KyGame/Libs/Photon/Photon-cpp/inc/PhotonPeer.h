#pragma once
// The public face of the protocol layer: a connection to one server over UDP
// (connectionProtocol 0) or TCP (1). It owns the settings and a transport
// core, and forwards nearly everything to that core; everything the core
// reports reaches the application through the one listener, on the thread
// that calls service.
#include <memory>

#include "Common.h"
#include "OperationRequest.h"
#include "PhotonListener.h"

namespace ExitGames {
namespace Photon {

namespace Internal {
class PeerBase;
class PeerData;
}  // namespace Internal

class PhotonPeer {
public:
    enum ConnectionProtocol : Common::nByte { PROTOCOL_UDP = 0, PROTOCOL_TCP = 1 };

    // The listener outlives the peer. An unknown protocol falls back to UDP
    // with one error line.
    explicit PhotonPeer(PhotonListener& listener, Common::nByte connectionProtocol = PROTOCOL_UDP);
    virtual ~PhotonPeer();
    PhotonPeer(const PhotonPeer&) = delete;
    PhotonPeer& operator=(const PhotonPeer&) = delete;

    // Makes a core for the current protocol if it changed, then connects it.
    virtual bool connect(const Common::JString& address, const Common::JString& applicationId,
                         const Common::Object& customData);
    virtual bool connect(const Common::JString& address, const Common::JString& applicationId = Common::JString());
    virtual void disconnect();
    virtual void service(bool dispatchIncomingCommands = true);
    virtual void serviceBasic();
    virtual bool opCustom(const OperationRequest& operationRequest, bool sendReliable, Common::nByte channelId = 0,
                          bool encrypt = false);
    virtual bool sendOutgoingCommands();
    virtual bool sendAcksOnly();
    virtual bool dispatchIncomingCommands();
    virtual bool establishEncryption();
    virtual void fetchServerTimestamp();
    // Counting restarts from zero with the statistics clock running from now.
    virtual void resetTrafficStats();
    virtual void resetStatsMaxima();
    virtual Common::JString statsToString(bool all) const;
    virtual void pingServer(const Common::JString& address, unsigned int attempts);
    // A 32-byte key for operation bodies; other lengths are refused (false).
    virtual bool initPayloadEncryption(const Common::JVector<Common::nByte>& secret);
    virtual bool initUdpEncryption(const Common::JVector<Common::nByte>& encryptionSecret,
                                   const Common::JVector<Common::nByte>& hmacSecret);

    // 0 disconnected, 1 connecting, 2 connected but not yet initialised, 3
    // connected, 4 disconnecting or failed.
    int getPeerState() const;
    // Only while disconnected; otherwise an error line and nothing changes.
    void setCRCEnabled(bool enabled);
    bool getCRCEnabled() const;
    // Levels 0 to 4; false and nothing changed above that.
    bool setDebugOutputLevel(int level);
    Common::nByte getConnectionProtocol() const { return mConnectionProtocol; }
    // Takes effect at the next connect.
    void setConnectionProtocol(Common::nByte protocol) { mConnectionProtocol = protocol; }

    int getRoundTripTime() const;
    int getServerTimeOffset() const;
    bool isServerTimeAvailable() const;
    Internal::PeerData& getSettings() { return *mSettings; }
    const Internal::PeerBase& getCore() const { return *mCore; }

protected:
    void createPeerBase();
    // The logger that reports to the listener, for derived peers' lines.
    const Common::Logger& getLogger() const { return mLogger; }

private:
    Common::Logger mLogger;
    std::shared_ptr<Internal::PeerBase> mCore;
    std::unique_ptr<Internal::PeerData> mSettings;
    Common::nByte mConnectionProtocol;
    Common::nByte mCoreProtocol;  // the protocol value the core was made for
};

}  // namespace Photon
}  // namespace ExitGames
