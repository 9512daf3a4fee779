#pragma once
// The transport-independent core of a connection to a server: connection
// states, connect and reset, the service cycle, send completion, the
// round-trip filter, status codes and ping results, the operation messages
// (opCustom and the readers of received messages) and the init data. The UDP
// and TCP transports derive from it.
//
// Threads: one application thread (the network tick) drives everything and
// receives every listener call inside service. Ping threads only append ping
// results, under the program-wide ping mutex.
#include <memory>

#include "Common.h"
#include "OperationRequest.h"
#include "OperationResponse.h"
#include "PeerData.h"
#include "PhotonConnect.h"
#include "PhotonConnectListener.h"
#include "PingListener.h"
#include "StatusCode.h"
#include "TrafficStatsCounter.h"
#include "TrafficStatsGameLevelCounter.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

// What the last connect was given; shared with whoever still needs it.
struct ConnectData {
    Common::JString address;
    Common::JString applicationId;  // as passed (may be empty)
    Common::Object customInitData;  // null: the init block; else the text form
    bool ipv6 = false;              // set when the socket connects
};

class PeerBase : public PhotonConnectListener {
public:
    enum PeerState {
        PS_DISCONNECTED = 0,
        PS_CONNECTING = 1,  // the socket connected and the first packet went out
        PS_CONNECTED = 3,
        PS_DISCONNECTING = 4,  // UDP: own disconnect waits for its acknowledgement
        PS_ZOMBIE = 6,         // a fatal failure; onDisconnected follows
    };
    // Command types handed to send.
    enum SendCommand : Common::nByte { SEND_RELIABLE = 6, SEND_UNRELIABLE = 7 };
    static constexpr int kInitialRoundTripTime = 300;

    // peerData and logger are not owned and outlive the core. The transport's
    // constructor makes the connection (setConnection).
    PeerBase(PeerData* peerData, const Common::Logger* logger, Common::nByte connectionProtocol, int packetHeaderSize);
    ~PeerBase() override;
    PeerBase(const PeerBase&) = delete;
    PeerBase& operator=(const PeerBase&) = delete;

    // PhotonConnectListener. The base onConnect builds the init data when the
    // socket connected; the transports extend it.
    void onConnect(int error) override;
    void onReceiveData(const Common::nByte* bytes, int size, int error) override = 0;
    void onSendCompleted(int error) override;

    // Refused (false, nothing changed) while not disconnected or while the
    // connection is still busy with an earlier start (its look-up may run).
    virtual bool connect(const Common::JString& address, const Common::JString& applicationId,
                         const Common::Object& customInitData = Common::Object());
    virtual void disconnect() = 0;
    virtual void service(bool dispatch = true);
    virtual void serviceBasic();
    virtual bool sendOutgoingCommands() = 0;
    virtual bool sendAcksOnly() { return false; }
    virtual bool dispatchIncomingCommands() = 0;
    // Sends one request; messageType 2 for the application's operations, 6
    // for the key exchange. False, with an error line, when refused.
    virtual bool opCustom(const OperationRequest& request, bool reliable, Common::nByte channelId, bool encrypt,
                          Common::nByte messageType = 2);
    virtual void fetchServerTimestamp() = 0;
    virtual int getIncomingReliableCommandsCount() const = 0;
    virtual int getQueuedIncomingCommands() const = 0;
    virtual int getQueuedOutgoingCommands() const = 0;
    virtual void stopConnection();
    virtual void cleanupConnection();
    virtual void reset();
    virtual void onDisconnected();
    // One message for the transport to queue: command type 6 (reliable) or 7.
    virtual bool send(Common::nByte commandType, const Common::nByte* bytes, int size, Common::nByte channelId) = 0;
    // The whole message (header and body) in a new count-prefixed array of
    // the client's allocator, which the caller frees; false when it cannot be
    // written or encryption was asked for without a key.
    virtual bool serializeOperation(const OperationRequest& request, Common::nByte*& bytes, int& size, bool encrypt,
                                    Common::nByte messageType);
    // One received message; false when it was dropped (too short, wrong
    // magic, a body that does not decrypt or does not read).
    virtual bool deserializeOperation(const Common::nByte* bytes, int size);
    virtual bool deserializeOperationResponse(const Common::nByte* bytes, bool encrypted, int bodySize,
                                              Common::nByte messageType);
    virtual bool deserializeEvent(const Common::nByte* bytes, bool encrypted, int bodySize);
    // A measured round trip in ms; negative samples are ignored.
    virtual void updateRoundTripTimeAndVariance(int sample);
    virtual void clearAllQueues() = 0;
    // Starts the key exchange: a fresh secret, and its public key sent as
    // internal operation 0. False (nothing sent) when not connected or when
    // no key pair could be made. The answer ends in status 1048 or 1049.
    bool establishEncryption();
    bool sendPublicKey();
    // The key exchange's answer (internal response 0).
    virtual void deriveSharedKey(const OperationResponse& response);
    // A key given by the application for operation bodies: exactly 32 bytes,
    // else refused (false, the earlier key kept). No exchange takes place.
    bool initPayloadEncryption(const Common::nByte* key, int size);
    // The cipher of whole datagrams (UDP), replacing an earlier one. False
    // when the keys cannot make one.
    bool initDatagramEncryption(const Common::nByte* encryptionKey, int encryptionKeySize,
                                const Common::nByte* hmacKey, int hmacKeySize);
    // A ping answer (internal response 1); the transports read it.
    virtual void readPingResponse(const OperationResponse& response) { (void)response; }
    virtual void initCallback();
    // The 13 bytes of a region ping on either transport: twelve 0x7D and a 0.
    static const Common::nByte* getPingRequestBytes(int& size);
    // A new connection of this transport's kind that reports to listener
    // instead of this core (region pings); its maker holds the first
    // reference. Null where the transport makes none.
    virtual PhotonConnect* newConnection(PhotonConnectListener* listener) {
        (void)listener;
        return nullptr;
    }

    // The public state: 2 while connected without the first init response, 4
    // for zombie, else the state.
    int getPeerState() const;
    int getState() const { return mState; }
    Common::nByte getConnectionProtocol() const { return mConnectionProtocol; }
    int getRoundTripTime() const { return mRoundTripTime; }
    int getRoundTripTimeVariance() const { return mRoundTripTimeVariance; }
    int getStatsReceiveTime() const { return mStatsReceiveTime; }
    short getPeerId() const { return mPeerId; }
    uint32_t getChallenge() const { return mChallenge; }
    int getServerTimeOffset() const { return mServerTimeOffset; }
    bool isServerTimeAvailable() const { return mServerTimeAvailable; }
    bool isInitDone() const { return mInitDone; }
    const Common::JString& getServerAddress() const { return mServerAddress; }
    const std::shared_ptr<const ConnectData> getConnectData() const { return mConnectData; }
    // The init block or its text form, rebuilt when the socket connects.
    const Common::JVector<Common::nByte>& getInitData() const { return mInitData; }
    PhotonConnect* getConnection() const { return mpConnection; }
    TrafficStatsCounter& getIncomingStats() { return mIncomingStats; }
    TrafficStatsCounter& getOutgoingStats() { return mOutgoingStats; }
    TrafficStatsGameLevelCounter& getGameLevelStats() { return mGameLevelStats; }
    // Fresh counters; the statistics clock restarts from now.
    void resetTrafficStats();

    // A region ping result, from any thread; delivered by the next serviceBasic.
    void addPingResult(const Common::JString& address, int milliseconds);
    // Measures the round trip to address attempts times on a thread of its
    // own, over a new connection of this transport; returns at once. Each
    // attempt gives one result (800 when no answer came within 800 ms or
    // the ping could not be sent). The thread never touches this core: it
    // owns its connection and shares only the results with it.
    void pingServer(const Common::JString& address, unsigned attempts);

    struct PingResults {
        Common::JVector<Common::JString> addresses{40, 10};
        Common::JVector<int> times{40, 10};
    };

protected:
    // Takes the first reference of the transport's connection.
    void setConnection(PhotonConnect* connection);
    void setState(int state) { mState = state; }
    void reportStatus(int statusCode);
    const Common::Logger& logger() const { return *mpLogger; }
    bool statsRunning() const { return mpPeerData->statsRunning(); }

    PeerData* mpPeerData;
    const Common::Logger* mpLogger;
    short mPeerId;
    uint32_t mChallenge;
    Common::JString mServerAddress;
    int mTimeBase;
    int mTimeOfLastReceive;
    int mServerTimeOffset;
    bool mServerTimeAvailable;
    int mRoundTripTime;
    int mRoundTripTimeVariance;
    int mStatsReceiveTime;
    int mDispatchedSize;  // bytes of the message being dispatched
    bool mWaitingForSendCompletion;
    bool mInitDone;

private:
    static constexpr int kPingTimeout = 800;           // ms
    static constexpr int kPingConnectTimeout = 10000;  // ms
    // What a ping thread owns: its connection (first reference), the listener
    // that connection reports to, and a share of the core's results.
    struct PingJob {
        PingListener listener;
        PhotonConnect* connection = nullptr;
        std::shared_ptr<PingResults> results;
        Common::JString address;
        unsigned attempts = 0;
    };
    static void pingServerThread(void* job);

    // The plain body of a received message: the bytes themselves, or their
    // decryption in *owned (freed by the caller). False when it cannot be
    // decrypted.
    bool plainBody(const Common::nByte* body, int size, bool encrypted, const Common::nByte*& plain, int& plainSize,
                   Common::nByte*& owned) const;
    void buildInitData();

    int mState;
    PhotonConnect* mpConnection;
    TrafficStatsCounter mIncomingStats;
    TrafficStatsCounter mOutgoingStats;
    TrafficStatsGameLevelCounter mGameLevelStats;
    std::shared_ptr<PingResults> mPingResults;
    Common::JVector<Common::nByte> mInitData;
    Common::nByte mConnectionProtocol;
    std::shared_ptr<ConnectData> mConnectData;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
