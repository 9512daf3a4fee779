#pragma once
// One client of the loopback server, keyed by its address: the server's side
// of the reliability layer. It acknowledges every reliable command, drops
// duplicates and stale commands, hands on data messages per channel in order
// (reliable ones once each, unreliable ones in rising order and only after
// the reliable one they follow), puts fragmented messages back together, and
// sends its own messages numbered per channel, split into fragments over
// 1151 bytes, packed into datagrams of at most 1200 bytes, resent until
// acknowledged (a few times at the measured wait, then with doubling waits), at most a window of them unacknowledged.
//
// Channels 0 .. channelCount-1 carry data; channel channelCount (the client's
// server-time requests) and 255 (connect, ping, disconnect) are control and
// only acknowledged. Times are the server's millisecond clock, which wraps.
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "KyNetServerCommand.h"
#include "KyNetServerDatagram.h"

class KyNetServerSession {
public:
    struct Settings {
        uint32_t initialWaitMs = 100;  // wait for an acknowledgement before a round trip was measured
        uint32_t minWaitMs = 10;
        uint32_t maxWaitMs = 1000;     // ceiling of the doubled waits
        uint32_t steadyResends = 3;    // resends at the first wait before the waits double
        uint32_t giveUpMs = 15000;     // a command unacknowledged this long ends the session
        uint32_t closingMs = 2000;     // how long a disconnect waits for its acknowledgement
        uint32_t idleMs = 0;           // a client heard nothing from this long is timed out; 0 never
        size_t window = 128;           // reliable commands unacknowledged at most
        bool sealed = false;           // datagrams leave encrypted: smaller pieces, no CRC form
    };
    struct Message {
        uint8_t channel = 0;
        bool reliable = true;
        std::vector<uint8_t> bytes;
    };
    enum State {
        STATE_CONNECTED,
        STATE_CLOSING,  // the server's disconnect waits for its acknowledgement
        STATE_SILENT,   // answers nothing, for tests of a server that stops talking
        STATE_ENDED,    // only acknowledges a repeated client disconnect
    };
    // Disconnect reasons the client tells apart; any other means a time-out.
    static constexpr uint8_t kReasonTimeout = 0;
    static constexpr uint8_t kReasonServerLogic = 1;
    static constexpr uint8_t kReasonUserLimit = 3;
    // The largest piece of a fragment, and the largest message put back
    // together (bounds what one client can make the server hold).
    static constexpr uint32_t kMaxPiece = 1151;
    static constexpr uint32_t kMaxMessage = 4u << 20;
    // The largest piece the server sends while its datagrams are encrypted.
    static constexpr uint32_t kMaxSealedPiece = 1087;
    // How far ahead of the next expected number a reliable command may be
    // kept; later ones are neither kept nor acknowledged (they come again).
    static constexpr uint32_t kReceiveWindow = 4096;

    // The session of a client whose CT_CONNECT came in header; acknowledges
    // it and answers with a CT_VERIFYCONNECT carrying peerId.
    KyNetServerSession(uint16_t peerId, const KyNetServerDatagram::Header& header, const KyNetServerCommand& connect,
                       bool crc, const Settings& settings, uint32_t now);

    // The commands of one datagram of this client; completed data messages
    // are appended to delivered in the order they are handed on.
    void receive(const KyNetServerDatagram::Header& header, const std::vector<KyNetServerCommand>& commands, uint32_t now,
                 std::vector<Message>& delivered);
    // Queues a message (data channels only; false otherwise). Unreliable
    // messages longer than one piece go reliable, in fragments.
    bool send(uint8_t channel, bool reliable, const uint8_t* bytes, size_t size);
    // Ends the session with a CT_DISCONNECT carrying the reason; queued data
    // is dropped.
    void disconnect(uint8_t reason, uint32_t now);
    // From now on nothing is answered or sent.
    void silence();
    // The datagrams due now: acknowledgements, resends, new commands.
    void flush(uint32_t now, std::vector<std::vector<uint8_t>>& datagrams);
    // Milliseconds until flush has something to resend or give up on; -1
    // when nothing waits.
    int nextWaitMs(uint32_t now) const;

    State state() const { return mState; }
    uint32_t challenge() const { return mChallenge; }
    uint16_t peerId() const { return mPeerId; }
    uint32_t channelCount() const { return mChannelCount; }
    // When the session ended (for how long it lingers).
    uint32_t endedAt() const { return mEndedAt; }
    // Counters for logs and tests.
    uint32_t resends() const { return mResends; }
    uint32_t duplicates() const { return mDuplicates; }

private:
    struct Incoming {
        uint32_t lastReliable = 0;  // last handed on
        uint32_t lastUnreliable = 0;
        std::map<uint32_t, KyNetServerCommand> reliable;                 // by reliable number
        // Unreliable commands that follow a reliable one not yet handed on, by
        // (that reliable number, their own number).
        std::map<std::pair<uint32_t, uint32_t>, KyNetServerCommand> unreliableWaiting;
    };
    struct Outgoing {
        uint32_t reliable = 0;  // last number given out
        uint32_t unreliable = 0;
    };
    struct InFlight {
        KyNetServerCommand command;
        uint32_t firstSent = 0;
        uint32_t lastSent = 0;
        uint32_t wait = 0;
        uint32_t resends = 0;
    };

    void acknowledge(const KyNetServerCommand& command, uint32_t datagramSentTime);
    void onAck(const KyNetServerCommand& ack, uint32_t now);
    void keepReliable(const KyNetServerCommand& command, uint32_t datagramSentTime, uint32_t now,
                      std::vector<Message>& delivered);
    void keepUnreliable(const KyNetServerCommand& command, std::vector<Message>& delivered);
    void handOn(uint8_t channel, uint32_t now, std::vector<Message>& delivered);
    void handOnUnreliable(Incoming& in, uint8_t channel, std::vector<Message>& delivered);
    // The fragment set at the head of a channel: 1 handed on, 0 incomplete,
    // -1 it can never complete.
    int handOnFragments(Incoming& in, uint8_t channel, std::vector<Message>& delivered);
    void queueReliable(KyNetServerCommand command);
    void end(uint32_t now);
    uint32_t waitFor() const;
    size_t datagramSize(size_t commandBytes) const;

    uint16_t mPeerId;
    uint32_t mChallenge;
    bool mCrc;
    uint32_t mPiece;  // the largest piece of the server's own fragments
    uint32_t mChannelCount;
    Settings mSettings;
    State mState = STATE_CONNECTED;
    uint32_t mEndedAt = 0;
    uint32_t mClosingSince = 0;
    uint32_t mLastHeard = 0;  // when the client's last datagram came
    std::vector<Incoming> mIncoming;  // data channels
    std::vector<Outgoing> mOutgoing;  // data channels, then the control channel 255
    std::vector<KyNetServerCommand> mAcks;
    std::deque<KyNetServerCommand> mQueue;  // waiting for room in the window
    std::vector<InFlight> mInFlight;        // in sending order
    int64_t mRoundTrip = -1;                // smoothed, ms; -1 before the first sample
    int64_t mRoundTripVariance = 0;
    uint32_t mResends = 0;
    uint32_t mDuplicates = 0;
};
