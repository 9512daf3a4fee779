#pragma once
// The UDP connection core: reliable ordered and unreliable delivery per
// channel over datagrams. Every message becomes a command; commands are
// numbered per channel, packed into datagrams of at most 1200 bytes, resent
// until acknowledged, and the connection ends when acknowledgements stop.
// Received commands are acknowledged, deduplicated, ordered per channel and
// handed out one at a time by dispatchIncomingCommands; long reliable
// messages are split into fragments and put back together.
//
// Channels 0 .. channelCount-1 carry the application's messages; the last one
// (index channelCount) takes every command addressed to channel 255 and the
// server-time request. Service thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "EnetCommand.h"
#include "EnetDatagram.h"
#include "PeerBase.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

struct EnetChannel {
    int number = 0;
    std::vector<EnetCommand> incomingReliableCommands;    // ascending reliable numbers
    std::vector<EnetCommand> incomingUnreliableCommands;  // ascending unreliable numbers
    int incomingReliableSequenceNumber = 0;               // last dispatched
    int incomingUnreliableSequenceNumber = 0;
    std::vector<EnetCommand> outgoingReliableCommands;
    std::vector<EnetCommand> outgoingUnreliableCommands;
    int outgoingReliableSequenceNumber = 0;  // last given out; the first command gets 1
    int outgoingUnreliableSequenceNumber = 0;
};

class EnetPeer : public PeerBase {
public:
    // The millisecond tick the peer reads; tests drive it by hand.
    typedef std::function<uint32_t()> Clock;

    // connection: null makes the peer's own EnetConnect; else a connection
    // (first reference handed over) that reports to this peer.
    EnetPeer(PeerData* peerData, const Common::Logger* logger, PhotonConnect* connection = nullptr);
    ~EnetPeer() override;

    void setClock(Clock clock);
    // Whether outgoing datagrams use the encrypted form (the datagram cipher
    // of the peer data must be set).
    void setDatagramEncryption(bool on) { mEncryptedDatagrams = on; }
    bool getDatagramEncryption() const { return mEncryptedDatagrams; }

    void onConnect(int error) override;
    void onReceiveData(const Common::nByte* bytes, int size, int error) override;
    void disconnect() override;
    bool sendOutgoingCommands() override;
    bool sendAcksOnly() override;
    bool dispatchIncomingCommands() override;
    void fetchServerTimestamp() override;
    int getIncomingReliableCommandsCount() const override;
    int getQueuedIncomingCommands() const override;
    int getQueuedOutgoingCommands() const override;
    void stopConnection() override;
    void cleanupConnection() override;
    void reset() override;
    bool send(Common::nByte commandType, const Common::nByte* bytes, int size, Common::nByte channelId) override;
    void clearAllQueues() override;
    // A UDP connection reporting to listener (region pings).
    PhotonConnect* newConnection(PhotonConnectListener* listener) override;


    // Inspection.
    bool hasChannels() const { return !mChannels.empty(); }
    const EnetChannel& getChannel(int index) const { return mChannels[size_t(index)]; }
    const std::vector<EnetCommand>& getSentReliableCommands() const { return mSentReliableCommands; }
    const std::vector<EnetCommand>& getOutgoingAcknowledgements() const { return mOutgoingAcknowledgements; }
    int getPeerTime() const { return mPeerTime; }
    void setRoundTripEstimate(int rtt, int variance) {
        mRoundTripTime = rtt;
        mRoundTripTimeVariance = variance;
    }

private:
    EnetChannel* channelFor(Common::nByte channel);
    bool sendInFragments(const Common::nByte* payload, int size, Common::nByte channel);
    void queueOutgoingReliableCommand(EnetCommand command);
    void queueOutgoingUnreliableCommand(EnetCommand command);
    void queueSentReliableCommand(const EnetCommand& command);
    void queueOutgoingAcknowledgement(const EnetCommand& ack);
    int serializeToBuffer(std::vector<EnetCommand>& queue);
    void startDatagram();
    void updateResendDeadline();
    void sendData();
    void handToConnection(PhotonConnect& connection, const Common::nByte* bytes, int count);
    void execute(EnetCommand& command);
    bool queueIncomingCommand(const EnetCommand& command);
    void countFragments(EnetChannel& channel, const EnetCommand& fragment);
    bool removeSentReliableCommand(int reliableNumber, int channel, EnetCommand& removed);
    bool dispatchReliable(EnetChannel& channel, bool& dispatched);
    // A fragmented message that cannot be completed: dropped, connection ended.
    bool dropFragmentedMessage();
    int now() const { return int(mClock()); }
    int peerNow() const { return int(uint32_t(now()) - uint32_t(mTimeBase)); }
    void countIncoming(const EnetCommand& command);

    std::vector<EnetCommand> mOutgoingAcknowledgements;
    std::vector<EnetCommand> mSentReliableCommands;
    std::vector<EnetChannel> mChannels;  // empty before the first reset and after a clean-up
    Common::nByte mDatagram[EnetDatagram::kMaxSize];
    int mDatagramUsed;
    int mDatagramCommands;
    int mPeerTime;
    int mResendDeadline;
    int mServerSentTime;
    int mLastSocketReopen;
    int mReceivedAge;  // ms the datagram being read waited in the socket
    bool mEncryptedDatagrams;
    Clock mClock;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
