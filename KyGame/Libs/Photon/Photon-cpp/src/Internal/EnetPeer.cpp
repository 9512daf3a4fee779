/*
 * Runs the reliable UDP protocol of one peer: commands wait in queues per channel, are packed into
 * datagrams, and are acknowledged, resent or timed out. send() only queues; sendOutgoingCommands()
 * packs one datagram a call, and a reliable command then sits in mSentReliableCommands until its
 * acknowledgement reaches execute(). onReceiveData() checks a datagram, executes its commands and
 * queues their acknowledgements, while dispatchIncomingCommands() later hands on the stored
 * messages, one a call. The last entry of mChannels is the internal channel, and an empty
 * mChannels marks a peer that cannot send or receive.
 */
#include "EnetPeer.h"

#include <algorithm>
#include <cstdint>

#include "EnetConnect.h"
#include "EnetFragments.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;
using namespace Common::MemoryManagement;

#define ENETPEER_LOG(level, function, ...) EGLOG_TO(*mpLogger, (level), "EnetPeer::" function, __VA_ARGS__)

namespace {

// Room beyond kMaxSize in sendData()'s output buffer, where seal() adds the IV, padding and HMAC.
constexpr int kEnetPeerEncryptedOverhead = 64;
// Longest wait for one acknowledgement; keeps deadlines and doublings in range.
constexpr int64_t kEnetPeerMaxRoundTripTimeout = 1 << 30;

// a - b on the 32-bit millisecond clock, which wraps; sent times come from the wire.
int enetPeerElapsed(int a, int b) { return int(uint32_t(a) - uint32_t(b)); }

// Searches from the back, which is short when commands arrive in order: 6 put into 3, 5, 8 passes
// only the 8. An equal key would go in front of the stored one, but queueIncomingCommand() refuses
// duplicates beforehand.
void enetPeerInsertSorted(std::vector<EnetCommand>& queue, const EnetCommand& command, bool byUnreliable) {
    const int key = byUnreliable ? command.unreliableSequenceNumber : command.reliableSequenceNumber;
    size_t at = queue.size();
    while (at > 0) {
        const EnetCommand& before = queue[at - 1];
        const int k = byUnreliable ? before.unreliableSequenceNumber : before.reliableSequenceNumber;
        if (k < key) break;
        --at;
    }
    queue.insert(queue.begin() + std::ptrdiff_t(at), command);
}

}  // namespace

EnetPeer::EnetPeer(PeerData* peerData, const Logger* logger, PhotonConnect* connection)
    : PeerBase(peerData, logger, 0, EnetDatagram::kHeaderSize),
      mDatagram(),
      mDatagramUsed(0),
      mDatagramCommands(0),
      mPeerTime(0),
      mResendDeadline(0),
      mServerSentTime(0),
      mLastSocketReopen(0),
      mReceivedAge(0),
      mEncryptedDatagrams(false),
      mClock(getTimeMs) {
    // A connection passed in is used as it is; otherwise the peer makes its own, with itself as
    // the listener.
    setConnection(connection ? connection : new EnetConnect(this));
    // Dated one disconnectTimeout back, so that the first receive error reopens the socket: with
    // 10000 ms the elapsed time is already 10000, and onReceiveData() ends the session only below
    // that.
    mLastSocketReopen = enetPeerElapsed(now(), mpPeerData->disconnectTimeout);
}

EnetPeer::~EnetPeer() {
    clearAllQueues();
    mChannels.clear();
}

// An empty clock brings back getTimeMs. Both stamps are taken anew, since readings of two
// different clocks cannot be subtracted from each other.
void EnetPeer::setClock(Clock clock) {
    mClock = clock ? clock : Clock(getTimeMs);
    mTimeBase = now();
    mLastSocketReopen = enetPeerElapsed(now(), mpPeerData->disconnectTimeout);
}

PhotonConnect* EnetPeer::newConnection(PhotonConnectListener* listener) { return new EnetConnect(listener); }

// Opening and closing ---------------------------------------------------------

void EnetPeer::onConnect(int error) {
    PeerBase::onConnect(error);
    if (error) {
        reportStatus(StatusCode::EXCEPTION_ON_CONNECT);
        return;
    }
    // Already connected, as when onReceiveData() has reopened the socket: the session goes on, and
    // no second handshake is started.
    if (getState() == PS_CONNECTED) return;
    EnetCommand connect(EnetCommand::CT_CONNECT, nullptr, 0, mpPeerData->channelCount);
    // Reliable, so it is resent until the server acknowledges it. It leaves with a later
    // sendOutgoingCommands(), and CT_VERIFYCONNECT completes the handshake in execute().
    queueOutgoingReliableCommand(connect);
    if (statsRunning()) getOutgoingStats().countControlCommand(connect.commandLength);
    setState(PS_CONNECTING);
}

// Ends in two ways. A connected peer sends CT_DISCONNECT reliably and stays in PS_DISCONNECTING
// until execute() sees its acknowledgement. In other live states, such as PS_CONNECTING or
// PS_ZOMBIE, the command goes out unreliably and the connection stops at once. A call while
// already disconnected or disconnecting does nothing.
void EnetPeer::disconnect() {
    const int state = getState();
    if (state == PS_DISCONNECTED || state == PS_DISCONNECTING) return;
    // Emptied first so that the command does not queue behind old traffic. It also keeps the send
    // below from coming back here: with no unacknowledged command left, sendOutgoingCommands()
    // finds no time-out.
    clearAllQueues();
    EnetCommand command(EnetCommand::CT_DISCONNECT, nullptr, 0, 0, state);
    if (statsRunning()) getOutgoingStats().countControlCommand(command.commandLength);
    if (state == PS_CONNECTED) queueOutgoingReliableCommand(command);
    else queueOutgoingUnreliableCommand(command);
    sendOutgoingCommands();
    if (state == PS_CONNECTED) {
        setState(PS_DISCONNECTING);
        return;
    }
    stopConnection();
    reportStatus(StatusCode::DISCONNECT);
}

void EnetPeer::reset() {
    PeerBase::reset();
    mTimeBase = now();
    mTimeOfLastReceive = 0;
    // One entry for each user channel and one more for the internal channel: a channelCount of 2
    // gives entries 0 and 1 to the user and entry 2 to internal commands. Fresh entries also drop
    // the sequence numbers of the last session.
    mChannels.assign(size_t(mpPeerData->channelCount) + 1, EnetChannel());
    for (size_t i = 0; i < mChannels.size(); ++i) mChannels[i].number = int(i);
    mDatagramUsed = 0;
    mDatagramCommands = 0;
    mResendDeadline = 0;
    // A new session speaks plain again until onReceiveData() accepts an encrypted datagram.
    mEncryptedDatagrams = false;
}

void EnetPeer::stopConnection() {
    PeerBase::stopConnection();
    mTimeBase = now();
}

void EnetPeer::cleanupConnection() {
    mDatagramUsed = 0;
    mDatagramCommands = 0;
    // From here on the methods that test mChannels.empty() refuse work. References into mChannels
    // are dead after this, so code that may have ended the connection must not touch a channel
    // afterwards.
    mChannels.clear();
    mSentReliableCommands.clear();
    mOutgoingAcknowledgements.clear();
    PeerBase::cleanupConnection();
}

// Empties the queues but keeps the channels and their sequence numbers, so the CT_DISCONNECT that
// disconnect() queues next still gets the number that follows.
void EnetPeer::clearAllQueues() {
    mOutgoingAcknowledgements.clear();
    mSentReliableCommands.clear();
    for (EnetChannel& c : mChannels) {
        c.incomingReliableCommands.clear();
        c.incomingUnreliableCommands.clear();
        c.outgoingReliableCommands.clear();
        c.outgoingUnreliableCommands.clear();
    }
}

// Queues ------------------------------------------------------------------------

EnetChannel* EnetPeer::channelFor(nByte channel) {
    if (mChannels.empty()) return nullptr;
    // Internal commands go by kControlChannel, stored last whatever the channel count. With two
    // user channels, id 2 reaches that same entry by its index, and id 3 gives null.
    const size_t index = channel == EnetCommand::kControlChannel ? mChannels.size() - 1 : size_t(channel);
    return index < mChannels.size() ? &mChannels[index] : nullptr;
}

void EnetPeer::queueOutgoingReliableCommand(EnetCommand command) {
    EnetChannel* channel = channelFor(command.commandChannelId);
    if (!channel) {
        ENETPEER_LOG(DebugLevel::ERRORS, "queueOutgoingReliableCommand()", u"channels are NULL");
        return;
    }
    // Number 0 marks a command that has not been numbered. A resent one comes with its number and
    // keeps it, so that the receiver can tell a duplicate and the acknowledgement still matches.
    if (command.reliableSequenceNumber == 0) command.reliableSequenceNumber = ++channel->outgoingReliableSequenceNumber;
    channel->outgoingReliableCommands.push_back(command);
    const size_t n = channel->outgoingReliableCommands.size();
    // Equality, not greater-than: the warning comes when the queue grows to this size, and not
    // again for each command after it.
    if (n == mpPeerData->warningSizeOutgoingReliable) {
        ENETPEER_LOG(DebugLevel::WARNINGS, "queueOutgoingReliableCommand()",
                     u"WARNING! There are %d outgoing messages waiting in the local sendQueue (PhotonPeer reliable commands)!",
                     int(n));
        reportStatus(StatusCode::QUEUE_OUTGOING_RELIABLE_WARNING);
    }
}

void EnetPeer::queueOutgoingUnreliableCommand(EnetCommand command) {
    EnetChannel* channel = channelFor(command.commandChannelId);
    if (!channel) {
        ENETPEER_LOG(DebugLevel::ERRORS, "queueOutgoingUnreliableCommand()", u"channels are NULL");
        return;
    }
    // An unreliable command names the reliable one before it as well as its own number: after
    // reliable 7 and unreliable 3 it goes out as 7 and 4. The receiver can thus hold it until
    // reliable 7 has been dispatched, as dispatchIncomingCommands() does on this side.
    command.reliableSequenceNumber = channel->outgoingReliableSequenceNumber;
    command.unreliableSequenceNumber = ++channel->outgoingUnreliableSequenceNumber;
    channel->outgoingUnreliableCommands.push_back(command);
    const size_t n = channel->outgoingUnreliableCommands.size();
    if (n == mpPeerData->warningSizeOutgoingUnreliable) {
        ENETPEER_LOG(DebugLevel::WARNINGS, "queueOutgoingUnreliableCommand()",
                     u"WARNING! There are %d outgoing messages waiting in the local sendQueue (PhotonPeer unreliable commands)!",
                     int(n));
        reportStatus(StatusCode::QUEUE_OUTGOING_UNRELIABLE_WARNING);
    }
}

// The list is in order of sending, not of number or due time; the caller must run
// updateResendDeadline() afterwards.
void EnetPeer::queueSentReliableCommand(const EnetCommand& command) {
    mSentReliableCommands.push_back(command);
    const size_t n = mSentReliableCommands.size();
    if (n == mpPeerData->warningSizeSentReliable) {
        ENETPEER_LOG(DebugLevel::WARNINGS, "queueSentReliableCommand()",
                     u"WARNING! There are %d sent reliable messages waiting for their acknowledgement!", int(n));
        reportStatus(StatusCode::QUEUE_SENT_WARNING);
    }
}

// Acknowledgements wait outside the channels, so that sendAcksOnly() can send them alone and
// sendOutgoingCommands() can pack them ahead of other traffic.
void EnetPeer::queueOutgoingAcknowledgement(const EnetCommand& ack) {
    mOutgoingAcknowledgements.push_back(ack);
    const size_t n = mOutgoingAcknowledgements.size();
    if (n == mpPeerData->warningSizeOutgoingAcks) {
        ENETPEER_LOG(DebugLevel::WARNINGS, "queueOutgoingAcknowledgement()",
                     u"WARNING! There are %d outgoing acknowledgements waiting in the queue!", int(n));
        reportStatus(StatusCode::QUEUE_OUTGOING_ACKS_WARNING);
    }
}

// Sending -----------------------------------------------------------------------

bool EnetPeer::send(nByte commandType, const nByte* bytes, int size, nByte channelId) {
    ENETPEER_LOG(DebugLevel::ALL, "send()", u"cType: %d payloadSize: %d", int(commandType), size);
    // Size decides before the type: what does not fit one command goes as reliable fragments, even
    // when commandType is CT_SENDUNRELIABLE.
    if (sendInFragments(bytes, size, channelId)) return true;
    EnetCommand command(commandType, bytes, size);
    command.commandChannelId = channelId;
    const bool timed = statsRunning();
    if (command.commandFlags & EnetCommand::kFlagReliable) {
        queueOutgoingReliableCommand(command);
        if (timed) {
            if (commandType == EnetCommand::CT_SENDRELIABLE) getOutgoingStats().countReliableCommand(command.commandLength);
            else getOutgoingStats().countControlCommand(command.commandLength);
        }
    } else {
        queueOutgoingUnreliableCommand(command);
        if (timed) getOutgoingStats().countUnreliableCommand(command.commandLength);
    }
    return true;
}

bool EnetPeer::sendInFragments(const nByte* payload, int size, nByte channelId) {
    // 1151 bytes plain, 1087 once datagrams are encrypted; a payload of just that size still goes
    // as a single command.
    const int m = EnetDatagram::maxFragmentPayload(mEncryptedDatagrams);
    if (size <= m) return false;
    EnetChannel* channel = channelFor(channelId);
    if (!channel) {
        ENETPEER_LOG(DebugLevel::ERRORS, "sendInFragments()", u"channels are NULL");
        // True although nothing was queued: false would make send() go on and treat the payload as
        // a single command.
        return true;
    }
    ENETPEER_LOG(DebugLevel::ALL, "sendInFragments()", u"payload will be sent in %d fragments", (size + m - 1) / m);
    JVector<EnetCommand> split(size_t((size + m - 1) / m) + 1, 10);
    // Fragments take the next free reliable numbers: with the channel at 10, 2500 plain bytes
    // become numbers 11, 12 and 13, each naming 11 as the start. Nothing else may be queued on the
    // channel between here and the end of the loop, or start and numbers would part.
    EnetFragments::split(payload, size, m, channelId, channel->outgoingReliableSequenceNumber + 1, split);
    for (unsigned int i = 0; i < split.getSize(); ++i) {
        EnetCommand fragment = split[i];
        // The queue gives out the same consecutive numbers and keeps the channel's count.
        fragment.reliableSequenceNumber = 0;
        queueOutgoingReliableCommand(fragment);
        if (statsRunning()) getOutgoingStats().countFragmentCommand(fragment.commandLength);
    }
    return true;
}

// Leaves room for the header, which is written last since the command count is known only then.
// The room is 16 bytes with a CRC, else 12; seal() reads the commands from offset 12, so an
// encrypted datagram gets no CRC room. mPeerTime is read once, so the header and the reliable
// commands packed here share one send time.
void EnetPeer::startDatagram() {
    mDatagramUsed = mpPeerData->crcEnabled && !mEncryptedDatagrams ? EnetDatagram::kCrcHeaderSize : EnetDatagram::kHeaderSize;
    mDatagramCommands = 0;
    mPeerTime = peerNow();
}

// Packs commands from the front of queue until one does not fit, and returns how many stay behind.
// It stops there instead of trying smaller ones further back, so the order is kept. Reliable
// commands move on to mSentReliableCommands; the others are forgotten once packed.
int EnetPeer::serializeToBuffer(std::vector<EnetCommand>& queue) {
    size_t packed = 0;
    for (; packed < queue.size(); ++packed) {
        EnetCommand& command = queue[packed];
        const int size = command.wireSize();
        // The header holds the command count in one byte, hence 255 at most.
        if (mDatagramCommands >= 255 || !EnetDatagram::fits(mDatagramUsed, size, mEncryptedDatagrams)) {
            ENETPEER_LOG(DebugLevel::ALL, "serializeToBuffer()",
                         u"udp package is full. Commands in Package: %d . Commands left in queue: %d", mDatagramCommands,
                         int(queue.size() - packed));
            break;
        }
        command.write(mDatagram + mDatagramUsed);
        mDatagramUsed += size;
        ++mDatagramCommands;
        if (command.commandFlags & EnetCommand::kFlagReliable) {
            command.commandSentTime = mPeerTime;
            ++command.commandSentCount;
            if (command.roundTripTimeout == 0) {
                // A roundTripTimeout of 0 marks the first send. This time stays through all
                // resends, because the disconnect time-out counts from it.
                command.commandOriginalSentTime = mPeerTime;
                // First wait: a round trip of 100 ms and a variance of 20 ms give 180 ms.
                command.roundTripTimeout = int(std::clamp(int64_t(mRoundTripTime) + 4 * int64_t(mRoundTripTimeVariance),
                                                          int64_t(0), kEnetPeerMaxRoundTripTimeout));
            } else if (command.commandSentCount > mpPeerData->getResendBackoffCount() + 1) {
                // Later sends double the wait: with a backoff count of 2, the send that raises
                // commandSentCount to 3 keeps 180 ms, and the one that raises it to 4 waits 360.
                command.roundTripTimeout = int(std::min(int64_t(command.roundTripTimeout) * 2, kEnetPeerMaxRoundTripTimeout));
            }
            queueSentReliableCommand(command);
            updateResendDeadline();
        }
    }
    // Erased in one go after the loop, since command refers into the queue until then; mDatagram
    // already holds the bytes.
    queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(packed));
    return int(queue.size());
}

void EnetPeer::updateResendDeadline() {
    // The earliest of all: a command resent with a longer wait goes to the
    // back of the list, so the first one's deadline may not be the next.
    bool first = true;
    // The unsigned sum may wrap like the clock itself. Of two commands, one sent at 1000 with 180
    // to wait and one at 900 with 360, the due times are 1180 and 1260, and the deadline becomes
    // 1180.
    for (const EnetCommand& c : mSentReliableCommands) {
        const int due = int(uint32_t(c.commandSentTime) + uint32_t(c.roundTripTimeout));
        if (first || enetPeerElapsed(due, mResendDeadline) < 0) mResendDeadline = due;
        first = false;
    }
}

// Closes the datagram and hands it over; with no command packed, nothing goes out. The queues have
// already let go of what was packed, so when a datagram fails here its reliable commands come back
// through the resend, and the others do not.
void EnetPeer::sendData() {
    if (mDatagramCommands == 0) return;
    PhotonConnect* connection = getConnection();
    if (!connection) return;
    const uint16_t peerId = uint16_t(mPeerId);
    const DatagramCipher* cipher = mpPeerData->getDatagramCipher();
    if (mEncryptedDatagrams && cipher) {
        nByte out[EnetDatagram::kMaxSize + kEnetPeerEncryptedOverhead];
        const int n = EnetDatagram::seal(mDatagram, mDatagramUsed, peerId, nByte(mDatagramCommands), mPeerTime,
                                         mChallenge, *cipher, out, int(sizeof out));
        if (n <= 0) {
            ENETPEER_LOG(DebugLevel::ERRORS, "sendData()", u"the datagram could not be encrypted; not sent");
            return;
        }
        handToConnection(*connection, out, n);
        return;
    }
    EnetDatagram::finishPlain(mDatagram, mDatagramUsed, peerId, mpPeerData->crcEnabled, nByte(mDatagramCommands),
                              mPeerTime, mChallenge);
    handToConnection(*connection, mDatagram, mDatagramUsed);
}

void EnetPeer::handToConnection(PhotonConnect& connection, const nByte* bytes, int count) {
    // A send the connection took in part, or that failed, is reported as
    // completed by its next service, and nothing more is sent before. A
    // datagram that left whole lets the next one go at once: waiting for the
    // report would send one datagram a service call, and a game servicing
    // once a slow frame would fall behind on its queue and its
    // acknowledgements. Without a socket (reopening after a receive failure)
    // nothing is reported, and a flag left set would stop every later send
    // and with it the time-outs that notice a dead server.
    const int rc = connection.sendData(bytes, count);
    // While this is set, sendAcksOnly() and sendOutgoingCommands() return before packing, so
    // nothing is taken from the queues that could not leave.
    mWaitingForSendCompletion = rc != SocketConnect::RESULT_OK && rc != SocketConnect::RESULT_NO_SOCKET;
}

// Sends one datagram of acknowledgements, with no resends, time-outs or pings. True means that
// some did not fit and another call is needed.
bool EnetPeer::sendAcksOnly() {
    if (statsRunning()) getGameLevelStats().sendOutgoingCommandsCalled(now());
    if (getState() == PS_DISCONNECTED || mWaitingForSendCompletion) return false;
    startDatagram();
    const int left = serializeToBuffer(mOutgoingAcknowledgements);
    if (statsRunning()) {
        getOutgoingStats().countPackets(1);
        getOutgoingStats().countCommandsInPackets(mDatagramCommands);
    }
    sendData();
    return left > 0;
}

// Builds and sends one datagram. Space goes to acknowledgements first, then to the internal
// channel, then to the user channels; before the channels are packed, expired commands end the
// session or go back into their queues. Returns true when commands are left that did not fit, so a
// caller can repeat the call. False also covers the cases where nothing could be packed:
// disconnected, waiting for the socket, or timed out.
bool EnetPeer::sendOutgoingCommands() {
    ENETPEER_LOG(DebugLevel::ALL, "sendOutgoingCommands()", u"");
    if (statsRunning()) getGameLevelStats().sendOutgoingCommandsCalled(now());
    if (getState() == PS_DISCONNECTED || mWaitingForSendCompletion || mChannels.empty()) return false;
    startDatagram();
    int left = serializeToBuffer(mOutgoingAcknowledgements);

    for (const EnetCommand& sent : mSentReliableCommands) {
        // Counted from the first send, however often the command went out since: with a time-out
        // of 10000 ms, one first sent at 2000 ends the session from 12001 on.
        if (enetPeerElapsed(mPeerTime, sent.commandOriginalSentTime) > mpPeerData->disconnectTimeout) {
            ENETPEER_LOG(DebugLevel::INFO, "sendOutgoingCommands()",
                         u"disconnect due to retry timeout (max retry time) time: %d   originalSentTime: %d", mPeerTime,
                         sent.commandOriginalSentTime);
            // PS_ZOMBIE makes disconnect() take its immediate path, without waiting for another
            // acknowledgement. disconnect() also empties the list this loop walks, so the method
            // must return right after it.
            setState(PS_ZOMBIE);
            reportStatus(StatusCode::TIMEOUT_DISCONNECT);
            disconnect();
            return false;
        }
    }

    // mResendDeadline is the earliest due time, so a call that comes before it skips the scan. The
    // list is tested first because updateResendDeadline() leaves the old value standing when
    // nothing is waiting.
    if (!mSentReliableCommands.empty() && enetPeerElapsed(mPeerTime, mResendDeadline) > 0) {
        ENETPEER_LOG(DebugLevel::ALL, "sendOutgoingCommands()", u"checkTimeouts() sentReliableCommandsIndex: %d",
                     int(mSentReliableCommands.size()));
        // Every command whose wait is over goes out again in this call: one
        // a call would leave the others waiting a frame each.
        std::vector<EnetCommand> due;
        // i moves on only past a command that stays; an erase brings the next one to the same
        // index.
        for (size_t i = 0; i < mSentReliableCommands.size();) {
            const EnetCommand& sent = mSentReliableCommands[i];
            if (enetPeerElapsed(mPeerTime, sent.commandSentTime) <= sent.roundTripTimeout) {
                ++i;
                continue;
            }
            // The second way to time out: with a resendLimit of 5, a command whose sent count has
            // reached 6 is not sent again.
            if (sent.commandSentCount > mpPeerData->resendLimit) {
                ENETPEER_LOG(DebugLevel::INFO, "sendOutgoingCommands()", u"disconnect due to retry timeout (max retry count)");
                setState(PS_ZOMBIE);
                reportStatus(StatusCode::TIMEOUT_DISCONNECT);
                disconnect();
                return false;
            }
            ENETPEER_LOG(DebugLevel::ALL, "sendOutgoingCommands()",
                         u"going to resend command: time: %d = %d sentCount: %d, original mSentTime: %d", mPeerTime,
                         mResendDeadline, int(sent.commandSentCount), sent.commandOriginalSentTime);
            // Copied before the erase, which ends the reference sent.
            due.push_back(sent);
            mSentReliableCommands.erase(mSentReliableCommands.begin() + std::ptrdiff_t(i));
        }
        updateResendDeadline();
        // They keep their number, sent count and wait, and join the back of their channel's queue,
        // behind newer commands: the reliable number, not the place in the queue, carries the
        // order. Queued before the channels are packed, they can leave in this same datagram.
        for (const EnetCommand& again : due) queueOutgoingReliableCommand(again);
    }

    // The internal channel first, then the user channels in order.
    const size_t count = mChannels.size();
    for (size_t k = 0; k < count; ++k) {
        EnetChannel& channel = mChannels[k == 0 ? count - 1 : k - 1];
        if (!channel.outgoingReliableCommands.empty()) {
            left += serializeToBuffer(channel.outgoingReliableCommands);
            ENETPEER_LOG(DebugLevel::ALL, "sendOutgoingCommands()", u"written/used bytes: %d", mDatagramUsed);
        }
        if (!channel.outgoingUnreliableCommands.empty()) {
            left += serializeToBuffer(channel.outgoingUnreliableCommands);
            ENETPEER_LOG(DebugLevel::ALL, "sendOutgoingCommands()", u"written/used bytes: %d", mDatagramUsed);
        }
    }

    // A ping is needed only when nothing reliable is under way: such a command already tests the
    // line, by its acknowledgement or by its time-out. execute() moves mTimeOfLastReceive on
    // acknowledgements, not on other commands.
    if (getState() == PS_CONNECTED && mSentReliableCommands.empty() && mpPeerData->pingInterval > 0 &&
        enetPeerElapsed(mPeerTime, mTimeOfLastReceive) > mpPeerData->pingInterval) {
        // The encrypted size, reckoned as fits() does it: 100 used bytes count as 96 + 64 = 160.
        const int estimate = mEncryptedDatagrams ? mDatagramUsed - mDatagramUsed % 16 + 64 : mDatagramUsed;
        bool waiting = false;  // a ping queued by an earlier call that could not leave yet
        for (const EnetCommand& c : mChannels.back().outgoingReliableCommands)
            waiting = waiting || c.commandType == EnetCommand::CT_PING;
        if (estimate < EnetDatagram::kMaxSize && !waiting) {
            ENETPEER_LOG(DebugLevel::ALL, "sendOutgoingCommands()", u"adding PING");
            // The channels are packed by now, so the ping waits for a later call, and the return
            // value does not count it.
            queueOutgoingReliableCommand(EnetCommand(EnetCommand::CT_PING, nullptr, 0));
        }
    }

    if (statsRunning()) {
        getOutgoingStats().countPackets(1);
        getOutgoingStats().countCommandsInPackets(mDatagramCommands);
    }
    sendData();
    return left > 0;
}

// The answer is the acknowledgement of the CT_SERVERTIME command: execute() works out the clock
// offset from it, or calls this method again when the round trip was slower than the average.
void EnetPeer::fetchServerTimestamp() {
    const int state = getState();
    if (state == PS_DISCONNECTED || state == PS_DISCONNECTING) {
        ENETPEER_LOG(DebugLevel::WARNINGS, "fetchServerTimestamp()",
                     u"called in a disconnected state. Photon can't fetch the servertime while disconnected and will "
                     u"ignore this call. Please repeat it, when you are connected.");
        reportStatus(StatusCode::SEND_ERROR);
        return;
    }
    // channelCount is the index of the internal channel, so the command takes no number from a
    // user channel.
    send(EnetCommand::CT_SERVERTIME, nullptr, 0, mpPeerData->channelCount);
}

int EnetPeer::getIncomingReliableCommandsCount() const {
    // -1 tells a peer without channels from one with empty queues. The loop ends before the last
    // entry, so internal commands are not counted.
    if (mChannels.empty()) return -1;
    int n = 0;
    for (size_t i = 0; i + 1 < mChannels.size(); ++i) n += int(mChannels[i].incomingReliableCommands.size());
    return n;
}

int EnetPeer::getQueuedIncomingCommands() const {
    // Counts entries, not messages: a message in 3 fragments adds 3, and entries still waiting for
    // an earlier number count too.
    if (mChannels.empty()) return -1;
    int n = 0;
    for (size_t i = 0; i + 1 < mChannels.size(); ++i)
        n += int(mChannels[i].incomingReliableCommands.size() + mChannels[i].incomingUnreliableCommands.size());
    return n;
}

// Covers what has not been packed yet; reliable commands that were sent and await their
// acknowledgement are not in it.
int EnetPeer::getQueuedOutgoingCommands() const {
    if (mChannels.empty()) return -1;
    int n = 0;
    for (size_t i = 0; i + 1 < mChannels.size(); ++i)
        n += int(mChannels[i].outgoingReliableCommands.size() + mChannels[i].outgoingUnreliableCommands.size());
    return n;
}

// Receiving -----------------------------------------------------------------------

void EnetPeer::onReceiveData(const nByte* bytes, int size, int error) {
    ENETPEER_LOG(DebugLevel::ALL, "onReceiveData()", u"length = %d, error = %d", size, error);
    if (error) {
        // One receive error is met with a new socket; another within disconnectTimeout of the last
        // reopening ends the session. With 10000 ms, an error 3000 ms after a reopening ends it,
        // and one after 10000 ms reopens again.
        const int since = (EGTime(now()) - EGTime(mLastSocketReopen)).value();
        if (since >= 0 && since < mpPeerData->disconnectTimeout) {
            setState(PS_ZOMBIE);
            reportStatus(StatusCode::INTERNAL_RECEIVE_EXCEPTION);
            onDisconnected();
            return;
        }
        PhotonConnect* connection = getConnection();
        if (connection) {
            connection->stopConnection();
            // The address is the same, and this method leaves the peer id, channels and queues as
            // they are, so the session can go on over the new socket and unacknowledged commands
            // are resent.
            connection->createConnection(mServerAddress);
        }
        // The closed socket reports no outcome of a send still in flight.
        mWaitingForSendCompletion = false;
        mLastSocketReopen = now();
        return;
    }
    if (!bytes || size <= 0 || getState() == PS_DISCONNECTED || mChannels.empty()) return;

    // open() writes into the bytes when it checks a CRC, so it gets a copy. received.commands will
    // point into datagram or plain, and both must live until the commands have been read.
    std::vector<nByte> datagram(bytes, bytes + size);
    std::vector<nByte> plain(size_t(size) + 16);
    EnetDatagram::Received received;
    uint32_t receivedCrc = 0, computedCrc = 0;
    const EnetDatagram::Check check = EnetDatagram::open(datagram.data(), size, mpPeerData->getDatagramCipher(),
                                                         plain.data(), int(plain.size()), received, receivedCrc, computedCrc);
    switch (check) {
    case EnetDatagram::CHECK_OK: break;
    case EnetDatagram::CHECK_NO_CIPHER:
        ENETPEER_LOG(DebugLevel::WARNINGS, "onReceiveData()",
                     u"Received an encrypted UDP package, but Udp encryption has not yet been initialized yet - call "
                     u"initUdpEncryption.");
        return;
    case EnetDatagram::CHECK_HMAC:
        // The expected HMAC stays out of the log: it would let anyone reading
        // it forge the datagram.
        ENETPEER_LOG(DebugLevel::WARNINGS, "onReceiveData()", u"Ignored package due to wrong HMAC.");
        return;
    case EnetDatagram::CHECK_CRC:
        ENETPEER_LOG(DebugLevel::WARNINGS, "onReceiveData()", u"Ignored package due to wrong CRC. Incoming: %d Local: %d",
                     int(receivedCrc), int(computedCrc));
        return;
    default:
        ENETPEER_LOG(DebugLevel::ERRORS, "onReceiveData()", u"datagram of %d bytes refused: too short or not decrypted", size);
        return;
    }
    // The server sends encrypted datagrams once it has the keys: from the
    // first that passes its HMAC the peer answers the same way.
    if (received.encrypted) mEncryptedDatagrams = true;
    if (statsRunning()) {
        getIncomingStats().countPackets(1);
        getIncomingStats().countCommandsInPackets(received.commandCount);
    }
    // sendData() puts mChallenge into the datagrams it sends, and one that comes in with another
    // value does not belong to this session: none of its commands is read.
    if (received.challenge != mChallenge) {
        ENETPEER_LOG(DebugLevel::ERRORS, "onReceiveData()", u"rejected incoming. mChallenge does not fit: %d", int(mChallenge));
        return;
    }
    // Kept for the CT_SERVERTIME case in execute(), which sets it against the local arrival time.
    mServerSentTime = received.sentTime;
    mPeerTime = peerNow();
    const PhotonConnect* connection = getConnection();
    // Milliseconds the datagram lay in the socket before it was read; a missing connection or a
    // negative age counts as 0.
    mReceivedAge = connection ? std::max(0, connection->getReceivedAge()) : 0;
    if (received.commandCount > 1)
        ENETPEER_LOG(DebugLevel::ALL, "onReceiveData()", u"+++ commandCount: %d", int(received.commandCount));

    // Read every command first: acting on one may end the connection.
    std::vector<EnetCommand> commands;
    int offset = 0;
    // commandCount comes from the wire and is only an upper bound: the first command that cannot
    // be read ends the loop, and the ones before it are still executed.
    for (int i = 0; i < received.commandCount; ++i) {
        EnetCommand command;
        int consumed = 0;
        if (!command.read(received.commands + offset, received.commandBytes - offset, consumed, received.sentTime)) {
            ENETPEER_LOG(DebugLevel::ALL, "onReceiveData()", u"!!!countInBuf < 0: %d ()", received.commandBytes - offset);
            break;
        }
        offset += consumed;
        commands.push_back(command);
    }
    for (EnetCommand& command : commands) {
        if (mChannels.empty()) break;
        execute(command);
        // When the command has ended the connection there is nobody left to acknowledge to, and
        // the remaining commands are dropped.
        if (mChannels.empty()) break;
        if (command.commandFlags & EnetCommand::kFlagReliable) {
            // A command refused as a duplicate is acknowledged as well: the earlier
            // acknowledgement may have been lost, and without a new one the server would go on
            // resending.
            const EnetCommand ack = command.makeAck();
            queueOutgoingAcknowledgement(ack);
            if (statsRunning()) {
                getIncomingStats().setTimestampOfLastReliableCommand(now());
                getOutgoingStats().countControlCommand(ack.commandLength);
            }
        }
    }
}

// Runs before a command is judged, so duplicates and refused commands are counted as well.
void EnetPeer::countIncoming(const EnetCommand& command) {
    if (!statsRunning()) return;
    TrafficStatsCounter& s = getIncomingStats();
    switch (command.commandType) {
    case EnetCommand::CT_SENDRELIABLE: s.countReliableCommand(command.commandLength); break;
    case EnetCommand::CT_SENDUNRELIABLE: s.countUnreliableCommand(command.commandLength); break;
    case EnetCommand::CT_SENDFRAGMENT: s.countFragmentCommand(command.commandLength); break;
    default: s.countControlCommand(command.commandLength); break;
    }
}

// Acts on one command. Control commands take effect at once, while messages are only stored for
// dispatchIncomingCommands(). A case that stops the connection may empty mChannels, so the caller
// looks at it again before it queues an acknowledgement.
void EnetPeer::execute(EnetCommand& command) {
    countIncoming(command);
    switch (command.commandType) {
    case EnetCommand::CT_ACK: {
        ENETPEER_LOG(DebugLevel::ALL, "execute()", u"CT_ACK");
        if (statsRunning()) getIncomingStats().setTimestampOfLastAck(now());
        mTimeOfLastReceive = mPeerTime;
        // The round trip ends when the acknowledgement arrived, not when a
        // long frame let it be read: the wait it spent in the socket is left
        // out, or every slow frame would lengthen the resend waits (and with
        // the doublings few resends would fit in the disconnect time). A wait
        // as long as the whole trip is a clock out of step and not counted.
        const int trip = enetPeerElapsed(peerNow(), command.ackReceivedSentTime);
        // A trip of 150 ms with 40 ms in the socket gives 110; with an age of 150 or more it stays
        // 150.
        const int sample = mReceivedAge < trip ? trip - mReceivedAge : trip;
        EnetCommand removed;
        // Only the first acknowledgement of a command counts. A resent command can be acknowledged
        // twice; the second finds nothing to remove and gives no round-trip sample.
        if (!removeSentReliableCommand(command.ackReceivedReliableSequenceNumber, command.commandChannelId, removed)) break;
        if (removed.commandType == EnetCommand::CT_SERVERTIME) {
            // The offset takes half the trip as the way back, which a slow trip makes inexact: a
            // sample above the average is discarded and the time is asked for again.
            if (sample <= mRoundTripTime) {
                // Half, rounded down for negative values too: 5 gives 2 and -3 gives -2.
                const int half = int(sample >= 0 ? int64_t(sample) / 2 : -((-int64_t(sample) + 1) / 2));
                // Server time less local time, both at arrival. A trip of 100 ms, a server stamp
                // of 50000 and a local arrival at 20000 (now 20030, age 30) give 50 + 50000 -
                // 20000 = 30050. The sum is unsigned so that it may wrap.
                mServerTimeOffset = int(uint32_t(half) + uint32_t(mServerSentTime) - uint32_t(now() - mReceivedAge));
                mServerTimeAvailable = true;
            } else {
                fetchServerTimestamp();
            }
            break;
        }
        updateRoundTripTimeAndVariance(sample);
        if (getState() == PS_DISCONNECTING && removed.commandType == EnetCommand::CT_DISCONNECT) {
            ENETPEER_LOG(DebugLevel::ALL, "execute()", u"DISCONNECT COMPLETE");
            // Stopped before the status is reported, so a listener that reacts to DISCONNECT finds
            // the connection already stopped.
            stopConnection();
            reportStatus(StatusCode::DISCONNECT);
        } else if (removed.commandType == EnetCommand::CT_CONNECT) {
            // The first measured trip replaces the starting estimate outright, instead of only
            // being averaged into it.
            mRoundTripTime = sample;
        }
        break;
    }
    case EnetCommand::CT_VERIFYCONNECT: {
        ENETPEER_LOG(DebugLevel::ALL, "execute()", u"CT_VERIFYCONNECT");
        // A repeated CT_VERIFYCONNECT, resent because its acknowledgement was lost, must not set
        // the peer id again or queue the init data twice.
        if (getState() != PS_CONNECTING) break;
        mPeerId = short(command.verifiedPeerId);
        const JVector<nByte>& init = getInitData();
        EnetCommand message(EnetCommand::CT_SENDRELIABLE, init.getCArray(), int(init.getSize()));
        message.commandChannelId = 0;
        // Queued before the state turns to PS_CONNECTED, so the init message takes its number on
        // channel 0 ahead of anything queued after that change.
        queueOutgoingReliableCommand(message);
        if (statsRunning()) getOutgoingStats().countControlCommand(message.commandLength);
        setState(PS_CONNECTED);
        break;
    }
    case EnetCommand::CT_DISCONNECT: {
        const nByte reason = command.reservedByte;
        if (reason != 1 && reason != 3)
            ENETPEER_LOG(DebugLevel::INFO, "execute()",
                         u"Info: Server sent disconnect because of a timeout. PeerId: %d   RTT/Variance: %d/%d", int(mPeerId),
                         mRoundTripTime, mRoundTripTimeVariance);
        stopConnection();
        reportStatus(reason == 1   ? StatusCode::DISCONNECT_BY_SERVER_LOGIC
                     : reason == 3 ? StatusCode::DISCONNECT_BY_SERVER_USER_LIMIT
                                   : StatusCode::DISCONNECT_BY_SERVER);
        break;
    }
    case EnetCommand::CT_SENDRELIABLE:
    case EnetCommand::CT_SENDUNRELIABLE: queueIncomingCommand(command); break;
    case EnetCommand::CT_SENDFRAGMENT: {
        if (getState() != PS_CONNECTED) break;
        if (!EnetFragments::isSound(command)) {
            ENETPEER_LOG(DebugLevel::ERRORS, "execute()", u"Error: Received fragment has bad size");
            break;
        }
        EnetChannel* channel = command.commandChannelId <= mpPeerData->channelCount ? &mChannels[command.commandChannelId]
                                                                                      : nullptr;
        if (channel) {
            // One count and total per message: a fragment that disagrees with
            // a stored one of the same start is not kept.
            for (const EnetCommand& c : channel->incomingReliableCommands)
                if (c.commandType == EnetCommand::CT_SENDFRAGMENT && c.startSequenceNumber == command.startSequenceNumber &&
                    !EnetFragments::sameMessage(c, command)) {
                    ENETPEER_LOG(DebugLevel::ERRORS, "execute()", u"Error: Received fragment has bad size");
                    return;
                }
        }
        // Counted only when stored: a resent duplicate would otherwise bring fragmentsRemaining to
        // 0 while a piece is still missing.
        if (channel && queueIncomingCommand(command)) countFragments(*channel, command);
        break;
    }
    default: break;
    }
}

// Keeps the count of missing pieces in the first fragment, the one whose number is the start. Take
// start 11 and 3 pieces arriving as 12, 13, 11: the first two find no first fragment and return,
// then 11 takes the count from 3 to 2 and the two stored ones bring it to 0. Arriving as 11, 13,
// 12, each piece takes off one.
void EnetPeer::countFragments(EnetChannel& channel, const EnetCommand& fragment) {
    std::vector<EnetCommand>& queue = channel.incomingReliableCommands;
    EnetCommand* first = nullptr;
    for (EnetCommand& c : queue)
        if (c.reliableSequenceNumber == fragment.startSequenceNumber && c.commandType == EnetCommand::CT_SENDFRAGMENT)
            first = &c;
    if (!first) return;
    if (fragment.reliableSequenceNumber != fragment.startSequenceNumber) {
        --first->fragmentsRemaining;
        return;
    }
    // The first fragment: count the others that arrived before it.
    --first->fragmentsRemaining;
    // In 64 bits, as start plus count could pass the int range.
    const int64_t start = fragment.startSequenceNumber;
    const int64_t end = start + int64_t(fragment.fragmentCount);
    for (const EnetCommand& c : queue) {
        if (first->fragmentsRemaining <= 0) break;
        if (c.reliableSequenceNumber > start && c.reliableSequenceNumber < end &&
            c.commandType == EnetCommand::CT_SENDFRAGMENT && EnetFragments::sameMessage(c, fragment))
            --first->fragmentsRemaining;
    }
}

// Stores a received message in its channel, sorted by number. Gaps are allowed, since dispatch
// waits for what is missing. A reliable command that was dispatched or stored before gives false,
// which keeps execute() from counting a fragment twice. An outdated unreliable one is dropped but
// gives true, so true does not prove that something was stored.
bool EnetPeer::queueIncomingCommand(const EnetCommand& command) {
    ENETPEER_LOG(DebugLevel::ALL, "queueIncomingCommand()", u"");
    if (mChannels.empty()) {
        ENETPEER_LOG(DebugLevel::ERRORS, "queueIncomingCommand()", u"channels are NULL");
        return false;
    }
    if (command.commandChannelId > mpPeerData->channelCount) {
        ENETPEER_LOG(DebugLevel::ERRORS, "queueIncomingCommand()", u"received command for non-existing channel!");
        return false;
    }
    EnetChannel& channel = mChannels[command.commandChannelId];
    // Exactly the reliable flag here, or no flag at all further down; any other combination falls
    // through to the refusal at the end.
    if (command.commandFlags == EnetCommand::kFlagReliable) {
        // Reliable numbers are dispatched without gaps, so one not above the last dispatched
        // number is old: at 7, a second 7 is refused, and 9 is kept while 8 is missing.
        if (command.reliableSequenceNumber <= channel.incomingReliableSequenceNumber) {
            ENETPEER_LOG(DebugLevel::ALL, "queueIncomingCommand()",
                         u"old pCommand. not saved. incomingReliableSequenceNumber: %d", channel.incomingReliableSequenceNumber);
            return false;
        }
        for (const EnetCommand& c : channel.incomingReliableCommands)
            if (c.reliableSequenceNumber == command.reliableSequenceNumber) {
                ENETPEER_LOG(DebugLevel::ALL, "queueIncomingCommand()", u"Info: pCommand was received before. not saved.");
                return false;
            }
        if (channel.incomingReliableCommands.size() == mpPeerData->warningSizeIncomingReliable) {
            ENETPEER_LOG(DebugLevel::WARNINGS, "queueIncomingCommand()",
                         u"WARNING! There are %d incoming messages waiting in the local incoming reliable message queue of channel %d!",
                         int(channel.incomingReliableCommands.size()), channel.number);
            reportStatus(StatusCode::QUEUE_INCOMING_RELIABLE_WARNING);
        }
        enetPeerInsertSorted(channel.incomingReliableCommands, command, false);
        return true;
    }
    if (command.commandFlags == 0) {
        // Strictly less: an unreliable command that follows the reliable one dispatched last is
        // still current.
        if (command.reliableSequenceNumber < channel.incomingReliableSequenceNumber) {
            ENETPEER_LOG(DebugLevel::ALL, "queueIncomingCommand()",
                         u"Info: incoming reliable-seq# < dispatched-rel-seq#. not saved.");
            return true;
        }
        // Unreliable messages may be skipped but do not run backwards: once 5 has been dispatched,
        // a late 4 is dropped.
        if (command.unreliableSequenceNumber <= channel.incomingUnreliableSequenceNumber) {
            ENETPEER_LOG(DebugLevel::ALL, "queueIncomingCommand()",
                         u"incoming unreliable-seq# < dispatched-unrel-seq#. not saved.");
            return true;
        }
        for (const EnetCommand& c : channel.incomingUnreliableCommands)
            if (c.unreliableSequenceNumber == command.unreliableSequenceNumber) {
                ENETPEER_LOG(DebugLevel::ALL, "queueIncomingCommand()", u"unreliable pCommand was received before. not saved.");
                return false;
            }
        if (channel.incomingUnreliableCommands.size() == mpPeerData->warningSizeIncomingUnreliable) {
            ENETPEER_LOG(DebugLevel::WARNINGS, "queueIncomingCommand()",
                         u"There are %d incoming messages waiting in the local incoming unreliable message queue of channel %d!",
                         int(channel.incomingUnreliableCommands.size()), channel.number);
            reportStatus(StatusCode::QUEUE_INCOMING_UNRELIABLE_WARNING);
        }
        enetPeerInsertSorted(channel.incomingUnreliableCommands, command, true);
        return true;
    }
    return false;
}

bool EnetPeer::removeSentReliableCommand(int reliableNumber, int channel, EnetCommand& removed) {
    ENETPEER_LOG(DebugLevel::ALL, "removeSentReliableCommand()", u"removeSentReliableCommand(%d, %d)", reliableNumber, channel);
    // Number and channel must both match, as each channel counts its own reliable numbers.
    for (size_t i = 0; i < mSentReliableCommands.size(); ++i) {
        const EnetCommand& c = mSentReliableCommands[i];
        if (c.reliableSequenceNumber != reliableNumber || c.commandChannelId != channel) continue;
        // c refers into the list, so it is copied out before the erase. The deadline is then
        // worked out anew, because the removed command may have been the one due first.
        removed = c;
        mSentReliableCommands.erase(mSentReliableCommands.begin() + std::ptrdiff_t(i));
        updateResendDeadline();
        return true;
    }
    if (getState() == PS_CONNECTED)
        ENETPEER_LOG(DebugLevel::ALL, "removeSentReliableCommand()",
                     u"ACK w/o command! ackReceivedReliableSequenceNumber=%d  ackReceivedChannel=%d", reliableNumber, channel);
    return false;
}

// Dispatch --------------------------------------------------------------------------

bool EnetPeer::dispatchIncomingCommands() {
    // Hands on at most one message a call and returns what its handling returned; false can also
    // mean that nothing was ready. Channels are served in index order, and within a channel an
    // unreliable message that is ready goes before a reliable one.
    ENETPEER_LOG(DebugLevel::ALL, "dispatchIncomingCommands()", u"");
    if (statsRunning()) getGameLevelStats().dispatchIncomingCommandsCalled(now());
    for (size_t k = 0; k < mChannels.size(); ++k) {
        EnetChannel& channel = mChannels[k];
        std::vector<EnetCommand>& unreliable = channel.incomingUnreliableCommands;
        if (!unreliable.empty()) {
            const size_t limit = size_t(mpPeerData->unreliableCommandLimit > 0 ? mpPeerData->unreliableCommandLimit : 0);
            // The newest stay: with a limit of 20 and 25 waiting, the five oldest go. A limit of 0
            // or less means no limit.
            if (limit && unreliable.size() > limit) unreliable.erase(unreliable.begin(), unreliable.end() - std::ptrdiff_t(limit));
            for (size_t i = 0; i < unreliable.size();) {
                const EnetCommand& c = unreliable[i];
                // With the last dispatched reliable number at 7, a command that follows 6 is
                // outdated and dropped, one that follows 7 can be dispatched, and one that follows
                // 8 waits.
                if (c.unreliableSequenceNumber < channel.incomingUnreliableSequenceNumber ||
                    c.reliableSequenceNumber < channel.incomingReliableSequenceNumber) {
                    unreliable.erase(unreliable.begin() + std::ptrdiff_t(i));
                    continue;
                }
                if (c.reliableSequenceNumber > channel.incomingReliableSequenceNumber) {
                    ENETPEER_LOG(DebugLevel::ALL, "dispatchIncomingCommands()", u"command to dispatch not yet needed");
                    ++i;
                    continue;
                }
                // Copied, since the erase ends the reference. Queue and counter are settled before
                // the payload is handled, so that a call back into the peer finds them up to date.
                const EnetCommand taken = c;
                unreliable.erase(unreliable.begin() + std::ptrdiff_t(i));
                channel.incomingUnreliableSequenceNumber = taken.unreliableSequenceNumber;
                mDispatchedSize = taken.commandLength;
                // A command without payload is used up and counts as dispatched.
                if (!taken.getPayload()) return true;
                return deserializeOperation(taken.getPayload(), taken.getPayloadLength());
            }
        }
        bool dispatched = false;
        const bool result = dispatchReliable(channel, dispatched);
        // result alone cannot tell a failed message from an idle channel, so dispatched decides
        // whether the next channel gets its turn.
        if (dispatched) return result;
    }
    return false;
}

// Delivers the channel's next reliable message if it has come. dispatched is set when this call is
// used up, also when a broken fragment set has ended the session; channel may be gone by then, so
// those paths return at once.
bool EnetPeer::dispatchReliable(EnetChannel& channel, bool& dispatched) {
    dispatched = false;
    std::vector<EnetCommand>& reliable = channel.incomingReliableCommands;
    while (!reliable.empty() && reliable.front().reliableSequenceNumber <= channel.incomingReliableSequenceNumber) {
        ENETPEER_LOG(DebugLevel::ALL, "dispatchIncomingCommands()", u"skipped dispatching of old command");
        reliable.erase(reliable.begin());
    }
    if (reliable.empty()) return false;
    // Strict order: with 7 dispatched last, a 9 at the front waits until 8 has come. The sum is
    // taken in 64 bits so that it cannot overflow.
    if (int64_t(reliable.front().reliableSequenceNumber) != int64_t(channel.incomingReliableSequenceNumber) + 1) {
        ENETPEER_LOG(DebugLevel::ALL, "dispatchIncomingCommands()",
                     u"do not dispatch if that command is not the very next one available (this is reliable)");
        return false;
    }
    const EnetCommand& head = reliable.front();
    if (head.commandType == EnetCommand::CT_SENDFRAGMENT) {
        if (head.fragmentsRemaining > 0) {
            // A command of another kind holding one of the set's numbers means
            // the missing piece was refused as a duplicate and never comes.
            bool blocked = false;
            // For a set of 3 that starts at 11, this looks at the stored numbers up to 13.
            for (const EnetCommand& c : reliable)
                if (int64_t(c.reliableSequenceNumber) < int64_t(head.startSequenceNumber) + head.fragmentCount &&
                    (c.commandType != EnetCommand::CT_SENDFRAGMENT || !EnetFragments::sameMessage(c, head)))
                    blocked = true;
            if (!blocked) return false;
            dispatched = true;
            return dropFragmentedMessage();
        }
        ENETPEER_LOG(DebugLevel::ALL, "dispatchIncomingCommands()", u"\n\n all fragments received, starting to assemble...");
        ENETPEER_LOG(DebugLevel::ALL, "dispatchIncomingCommands()", u"fragmentSequenceNr: %d", head.startSequenceNumber);
        const int start = head.startSequenceNumber;
        const int count = head.fragmentCount;
        // Stored fragments are sorted and unique by number: the set is the
        // head and the count - 1 entries after it, when they are all there.
        std::vector<const EnetCommand*> pieces(size_t(count), nullptr);
        // A gap leaves a null entry, which makes assemble() return null instead of a message with
        // a hole.
        for (size_t i = 0; i < reliable.size() && i < size_t(count); ++i)
            if (int64_t(reliable[i].reliableSequenceNumber) == int64_t(start) + int64_t(i)) pieces[i] = &reliable[i];
        int size = 0;
        nByte* message = EnetFragments::assemble(pieces.data(), count, size);
        dispatched = true;
        if (!message) return dropFragmentedMessage();
        ENETPEER_LOG(DebugLevel::ALL, "dispatchIncomingCommands()", u"assembled fragmented payload. Dispatching Now.");
        // The message and one command header for each of its fragments.
        mDispatchedSize = size + EnetCommand::kHeaderSize * count;
        // The whole set counts as dispatched: start 11 with 3 pieces moves the channel to 13, and
        // 14 is next.
        channel.incomingReliableSequenceNumber = start + count - 1;
        reliable.erase(reliable.begin(), reliable.begin() + std::ptrdiff_t(count));
        const bool result = deserializeOperation(message, size);
        // assemble() leaves the array to its caller, so it is freed here, once the bytes have been
        // handled.
        deallocateArray(message);
        return result;
    }
    // Copied because the payload is still needed after the erase.
    const EnetCommand taken = head;
    reliable.erase(reliable.begin());
    channel.incomingReliableSequenceNumber = taken.reliableSequenceNumber;
    mDispatchedSize = taken.commandLength;
    dispatched = true;
    if (!taken.getPayload()) return true;
    return deserializeOperation(taken.getPayload(), taken.getPayloadLength());
}

bool EnetPeer::dropFragmentedMessage() {
    // The message cannot be delivered, and waiting for it would hold back
    // the channel for good: the connection ends.
    ENETPEER_LOG(DebugLevel::FATAL, "dispatchIncomingCommands()",
                 u"command.fragmentsRemaining was 0, but not all fragments are found to be combined!");
    // Set first, so that disconnect() stops the connection at once instead of waiting for an
    // acknowledgement. Both callers have set dispatched by now, which keeps
    // dispatchIncomingCommands() from going on to another channel.
    setState(PS_ZOMBIE);
    disconnect();
    return false;
}

#undef ENETPEER_LOG

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
