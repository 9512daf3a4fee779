#pragma once
// The TCP connection core: every operation message goes out whole behind a
// 7-byte header (0xFB, the frame's length, 0x00, 0x01), in queue order, over
// one stream. There are no acknowledgements or channels; a 5-byte ping keeps
// the connection alive and measures the round trip, and silence beyond the
// disconnect time-out ends it. Service thread only.
#include <cstdint>
#include <deque>
#include <functional>

#include "PeerBase.h"
#include "TcpOperation.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class TPeer : public PeerBase {
public:
    typedef std::function<uint32_t()> Clock;
    static constexpr int kHeaderSize = 7;
    static constexpr int kPingSize = 5;

    // connection: null makes the peer's own TConnect; else a connection
    // (first reference handed over) that reports to this peer.
    TPeer(PeerData* peerData, const Common::Logger* logger, PhotonConnect* connection = nullptr);
    ~TPeer() override;

    // The millisecond tick the peer reads; tests drive it by hand.
    void setClock(Clock clock);

    void onConnect(int error) override;
    void onReceiveData(const Common::nByte* bytes, int size, int error) override;
    void disconnect() override;
    void serviceBasic() override;
    bool sendOutgoingCommands() override;
    bool sendAcksOnly() override;
    bool dispatchIncomingCommands() override;
    void fetchServerTimestamp() override;
    int getIncomingReliableCommandsCount() const override { return int(mIncoming.size()); }
    int getQueuedIncomingCommands() const override { return int(mIncoming.size()); }
    int getQueuedOutgoingCommands() const override { return int(mOutgoing.size()); }
    bool send(Common::nByte commandType, const Common::nByte* bytes, int size, Common::nByte channelId) override;
    bool serializeOperation(const OperationRequest& request, Common::nByte*& bytes, int& size, bool encrypt,
                            Common::nByte messageType) override;
    void clearAllQueues() override;
    void initCallback() override;
    void readPingResponse(const OperationResponse& response) override;

    // A TCP connection reporting to listener (region pings).
    PhotonConnect* newConnection(PhotonConnectListener* listener) override;

    int getLastPingTime() const { return mLastPingTime; }

private:
    void sendPing();
    void handlePingReply(uint32_t serverTime, uint32_t clientTime);
    int now() const { return int(mClock()); }

    int mLastPingTime;
    std::deque<TcpOperation> mOutgoing;
    std::deque<TcpOperation> mIncoming;
    Clock mClock;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
