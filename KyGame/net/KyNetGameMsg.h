#pragma once
// The game's own messages between the players of a match: the base every
// message class derives from, the byte order of their bodies and the four
// ways of sending them. Each message travels as one event of the back end
// whose code is the message's type; the replication messages (16 to 23)
// carry the 4-byte replication id before their body and go to every peer.
// Bodies are little-endian throughout.
//
// A message object is a short-lived value on its sender's or receiver's
// stack. Main thread only (the net-game manager's thread).
#include "KyNetGameManager.h"

#include <cstdint>
#include <cstring>

class KyNetGameMsg {
public:
    // Codes of the match protocol and of the replication messages. 15 is
    // not used.
    enum Code : uint8_t {
        kStateRequest = 1,
        kStateResponse = 2,
        kWaitingRoomRequest = 3,
        kWaitingRoomResponse = 4,
        kSynchronizeRequest = 5,
        kSynchronizeResponse = 6,
        kConfigurationRequest = 7,
        kConfigurationResponse = 8,
        kLoadedRequest = 9,
        kLoadedAnswer = 10,
        kTimeSyncRequest = 11,
        kTimeSyncResponse = 12,
        kStartMatch = 13,
        kRematch = 14,
        kDriverLocation = 16,
        kDriverRecover = 17,
        kDriverRagdoll = 18,
        kDriverBoostStart = 19,
        kDriverStunt = 20,
        kDriverStuntAborted = 21,
        kDriverFinished = 22,
        kTrackVote = 23,
    };
    static constexpr uint8_t kFirstReplicationCode = kDriverLocation;
    static constexpr uint8_t kLastReplicationCode = kTrackVote;
    static constexpr int32_t kReplicationIdSize = 4;
    // The largest body a send helper writes.
    static constexpr int32_t kBufferSize = 8192;

    explicit KyNetGameMsg(uint8_t code) : type(code) {}
    virtual ~KyNetGameMsg() = default;

    // The body size in bytes.
    virtual int32_t getSize() const = 0;
    // Writes getSize() bytes.
    virtual void write(uint8_t* out) const = 0;
    // Reads a body of at least getRequiredSize(in, size) bytes.
    virtual void read(const uint8_t* in) = 0;
    // The bytes a received body needs before read may run; a body of
    // `size` bytes shorter than the answer is refused.
    virtual int32_t getRequiredSize(const uint8_t* in, int32_t size) const {
        (void)in, (void)size;
        return getSize();
    }

    // The body size of a replication code without its id (0 for the
    // signals 18, 19 and 21); -1 for any other code.
    static int32_t replicationBodySize(uint8_t code);

    // --- Little-endian fields
    static void putU8(uint8_t* p, uint8_t v) { p[0] = v; }
    static void putU16(uint8_t* p, uint16_t v) {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }
    static void putU32(uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
    }
    static void putU64(uint8_t* p, uint64_t v) {
        for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
    }
    static void putF32(uint8_t* p, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        putU32(p, bits);
    }
    static uint16_t getU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
    static uint32_t getU32(const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    static uint64_t getU64(const uint8_t* p) { return uint64_t(getU32(p)) | uint64_t(getU32(p + 4)) << 32; }
    static float getF32(const uint8_t* p) {
        const uint32_t bits = getU32(p);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }

    // --- Float to integer without undefined conversions: NaN gives 0 and
    // the value is held inside the target's range before truncation toward
    // zero. Every value already inside keeps its exact truncation.
    static int32_t truncInt32(double v);
    static int64_t truncInt64(double v);
    // Half away from zero (add 0.5 when positive, else subtract 0.5, then
    // truncate), held like truncInt32.
    static int32_t roundInt32(double v);

    const uint8_t type;
};

// Sending, through the net-game manager's sendMessage; a peer list of null
// with count 0 means every peer. Nothing is sent without a manager.
// A race-protocol message: its body (at most kBufferSize bytes).
void sendNetGameModeMsg(KyNetGameManager::Peer** peers, int32_t peerCount, const KyNetGameMsg& msg, bool reliable);
// A race-protocol signal: the code with no body.
void sendNetGameModeSignal(KyNetGameManager::Peer** peers, int32_t peerCount, uint8_t code, bool reliable);
// A replication message: the id, then the body; unreliable.
void sendNetGameMsg(KyNetGameManager::Peer** peers, int32_t peerCount, uint32_t replicationId, const KyNetGameMsg& msg);
// A replication signal: the id alone; unreliable.
void sendNetGameSignal(KyNetGameManager::Peer** peers, int32_t peerCount, uint32_t replicationId, uint8_t code);

// Fills `msg` from a received body and answers true when the code is the
// message's type and the body holds what its layout needs; otherwise false
// and `msg` is untouched.
bool readNetGameMsg(uint8_t code, const void* data, int32_t size, KyNetGameMsg& msg);
