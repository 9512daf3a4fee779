/*
 * Builds, parses and serialises single commands of the UDP protocol. An outgoing command gets its
 * defaults from the constructor, its remaining fields from whoever queues it, and its bytes from
 * write into a buffer of wireSize bytes. An incoming one is filled by read, which reports how far
 * to advance in the datagram, and makeAck turns it into the reply. Each command owns its payload
 * as a private heap copy, so copying a command copies those bytes too.
 */
#include "EnetCommand.h"

#include <cstring>

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;
using namespace Common::MemoryManagement;

namespace {

// Shifting an unsigned copy keeps negative values well defined: -1 becomes four 0xFF bytes, and
// enetGet32 turns them back into -1.
void enetPut32(nByte* p, int v) {
    const uint32_t u = uint32_t(v);
    p[0] = nByte(u >> 24), p[1] = nByte(u >> 16), p[2] = nByte(u >> 8), p[3] = nByte(u);
}

int enetGet32(const nByte* p) { return int(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]); }

}  // namespace

// ACK and CONNECT count as plain 12-byte headers here because their extra fields are written as
// payload. The reader uses kAckSize and kConnectSize for its own length checks.
int EnetCommand::headerSize(nByte type) {
    return type == CT_SENDFRAGMENT ? kFragmentHeaderSize : type == CT_SENDUNRELIABLE ? kUnreliableHeaderSize : kHeaderSize;
}

EnetCommand::EnetCommand() = default;

EnetCommand::EnetCommand(nByte type, const nByte* payload, int payloadLength, nByte channelCount, int peerState)
    : commandFlags(kFlagReliable), commandType(type), commandLength(kHeaderSize), commandChannelId(kControlChannel) {
    // The payload is stored first because the lengths computed below read mPayloadLength. CONNECT
    // ignores the caller's bytes and builds its own 32.
    if (payloadLength > 0 && payload && type != CT_CONNECT) setPayload(payload, payloadLength);
    switch (type) {
    case CT_ACK:
        commandLength = kAckSize;
        commandFlags = 0;
        break;
    case CT_CONNECT: {
        commandLength = kConnectSize;
        nByte p[32] = {};
        enetPut32(p + 0, 1200);
        enetPut32(p + 4, 32768);
        enetPut32(p + 8, channelCount);
        enetPut32(p + 20, 514);
        enetPut32(p + 24, 136);
        enetPut32(p + 28, 19);
        setPayload(p, 32);
        break;
    }
    case CT_DISCONNECT:
        commandLength = kHeaderSize;
        // Only state 3 keeps the reliable flag set above. State 6 gets both changes: the
        // unsequenced flag and reserved byte 2.
        if (peerState != 3) commandFlags = kFlagUnsequenced;
        if (peerState == 6) reservedByte = 2;
        break;
    case CT_SENDRELIABLE:
        commandChannelId = 0;
        // With 100 payload bytes the length is 112 here, 116 for an unreliable command and 132 for
        // a fragment.
        commandLength = mPayloadLength + kHeaderSize;
        break;
    case CT_SENDUNRELIABLE:
        commandChannelId = 0;
        commandLength = mPayloadLength + kUnreliableHeaderSize;
        commandFlags = 0;
        break;
    case CT_SENDFRAGMENT:
        commandChannelId = 0;
        commandLength = mPayloadLength + kFragmentHeaderSize;
        break;
    default: break;
    }
}

// The in-class initialisers run first, so the assignment finds a null payload pointer and not an
// indeterminate one.
EnetCommand::EnetCommand(const EnetCommand& other) { *this = other; }

EnetCommand& EnetCommand::operator=(const EnetCommand& other) {
    if (this == &other) return *this;
    nByte* keep = mpPayload;
    mpPayload = nullptr;
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof *this);
    // The raw copy has just brought in the other command's pointer. It must be dropped before
    // setPayload, which would otherwise free a buffer that the other command still owns.
    mpPayload = nullptr;
    mPayloadLength = 0;
    deallocateArray(keep);
    setPayload(other.mpPayload, other.mPayloadLength);
    return *this;
}

EnetCommand::~EnetCommand() { deallocateArray(mpPayload); }

// The old buffer is freed before the new bytes are copied, so bytes must not point into this
// command's own payload. Null or a length of 0 or less just clears it.
void EnetCommand::setPayload(const nByte* bytes, int n) {
    deallocateArray(mpPayload);
    mpPayload = nullptr;
    mPayloadLength = 0;
    if (!bytes || n <= 0) return;
    mpPayload = allocateArray<nByte>(size_t(n));
    std::memcpy(mpPayload, bytes, size_t(n));
    mPayloadLength = n;
}

bool EnetCommand::read(const nByte* bytes, int remaining, int& consumed, int datagramSentTime) {
    consumed = 0;
    if (!bytes || remaining < kHeaderSize) return false;
    const nByte type = bytes[0];
    const int length = enetGet32(bytes + 4);
    int need = headerSize(type);
    if (type == CT_ACK) need = kAckSize;
    else if (type == CT_VERIFYCONNECT) need = kConnectSize;
    // The declared length must cover the type's fields and stay inside the datagram.
    if (length < need || length > remaining) return false;
    setPayload(nullptr, 0);
    commandType = type;
    commandChannelId = bytes[1];
    commandFlags = bytes[2];
    reservedByte = bytes[3];
    commandLength = length;
    reliableSequenceNumber = enetGet32(bytes + 8);
    commandSentTime = datagramSentTime;
    switch (type) {
    case CT_ACK:
        ackReceivedReliableSequenceNumber = enetGet32(bytes + 12);
        ackReceivedSentTime = enetGet32(bytes + 16);
        break;
    // Two big-endian bytes: 0x01 0x02 gives id 258.
    case CT_VERIFYCONNECT: verifiedPeerId = uint16_t(bytes[12] << 8 | bytes[13]); break;
    case CT_SENDUNRELIABLE: unreliableSequenceNumber = enetGet32(bytes + 12); break;
    case CT_SENDFRAGMENT:
        startSequenceNumber = enetGet32(bytes + 12);
        fragmentCount = enetGet32(bytes + 16);
        fragmentNumber = enetGet32(bytes + 20);
        totalLength = enetGet32(bytes + 24);
        fragmentOffset = enetGet32(bytes + 28);
        // Starts at the full count as received; nothing in this class counts it down.
        fragmentsRemaining = fragmentCount;
        break;
    default: break;
    }
    // The payload is whatever follows the type's header: a reliable command of length 20 carries 8
    // bytes from offset 12. Acks and connect replies keep no payload, as their fields were read
    // above.
    if (type == CT_SENDRELIABLE || type == CT_SENDUNRELIABLE || type == CT_SENDFRAGMENT)
        setPayload(bytes + need, length - need);
    consumed = type == CT_SENDRELIABLE || type == CT_SENDUNRELIABLE || type == CT_SENDFRAGMENT || type == CT_ACK ||
                       type == CT_VERIFYCONNECT
                   ? length
                   : kHeaderSize;
    // Any other type is its 12-byte header; a longer declared length skips the rest.
    if (consumed < length) consumed = length;
    return true;
}

int EnetCommand::wireSize() const { return headerSize(commandType) + mPayloadLength; }

void EnetCommand::write(nByte* out) const {
    const int h = headerSize(commandType);
    out[0] = commandType;
    out[1] = commandChannelId;
    out[2] = commandFlags;
    out[3] = reservedByte;
    // The length is worked out from the current payload, not taken from commandLength, so a
    // payload replaced after construction is still sent with a matching length.
    enetPut32(out + 4, h + mPayloadLength);
    enetPut32(out + 8, reliableSequenceNumber);
    if (commandType == CT_SENDUNRELIABLE) enetPut32(out + 12, unreliableSequenceNumber);
    if (commandType == CT_SENDFRAGMENT) {
        enetPut32(out + 12, startSequenceNumber);
        enetPut32(out + 16, fragmentCount);
        enetPut32(out + 20, fragmentNumber);
        enetPut32(out + 24, totalLength);
        enetPut32(out + 28, fragmentOffset);
    }
    if (mPayloadLength) std::memcpy(out + h, mpPayload, size_t(mPayloadLength));
}

// The 8 payload bytes land at offsets 12 and 16, where read looks for an ack's number and sent
// time. The time is the one read stored from the datagram, so the sender gets its own value back.
// The channel is copied because the constructor defaults to the control channel.
EnetCommand EnetCommand::makeAck() const {
    nByte p[8];
    enetPut32(p, reliableSequenceNumber);
    enetPut32(p + 4, commandSentTime);
    EnetCommand ack(CT_ACK, p, 8);
    ack.commandChannelId = commandChannelId;
    return ack;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
