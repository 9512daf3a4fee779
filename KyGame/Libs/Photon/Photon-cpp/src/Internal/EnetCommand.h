#pragma once
// One command of a UDP datagram: the in-memory record the UDP peer queues and
// the writer and reader of its wire form. Header (big-endian): type, channel,
// flags, reserved byte, length (header and payload), reliable sequence number;
// then by type the unreliable sequence number (7), the acknowledged number
// and sent time (1), or start, count, number, total and offset (8).
#include <cstdint>

#include "Common.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class EnetCommand {
public:
    enum Type : Common::nByte {
        CT_NONE = 0,
        CT_ACK = 1,
        CT_CONNECT = 2,
        CT_VERIFYCONNECT = 3,
        CT_DISCONNECT = 4,
        CT_PING = 5,
        CT_SENDRELIABLE = 6,
        CT_SENDUNRELIABLE = 7,
        CT_SENDFRAGMENT = 8,
        CT_SERVERTIME = 12,
    };
    static constexpr int kHeaderSize = 12;
    static constexpr int kUnreliableHeaderSize = 16;
    static constexpr int kFragmentHeaderSize = 32;
    static constexpr int kAckSize = 20;
    static constexpr int kConnectSize = 44;
    static constexpr Common::nByte kControlChannel = 255;
    static constexpr Common::nByte kFlagReliable = 1;
    static constexpr Common::nByte kFlagUnsequenced = 2;

    // The header size of a type.
    static int headerSize(Common::nByte type);

    EnetCommand();
    // An outgoing command. channelCount goes into CT_CONNECT's payload;
    // peerState (PeerBase's state) decides a CT_DISCONNECT's flags and
    // reserved byte: flags 2 while not connected, reserved byte 2 in zombie.
    EnetCommand(Common::nByte type, const Common::nByte* payload, int payloadLength, Common::nByte channelCount = 0,
                int peerState = 3);
    EnetCommand(const EnetCommand& other);
    EnetCommand& operator=(const EnetCommand& other);
    ~EnetCommand();

    // Reads one command from the remaining bytes of a datagram; false when
    // its header or its declared length does not fit, or the length is below
    // its type's size. consumed is the command's length on the wire.
    bool read(const Common::nByte* bytes, int remaining, int& consumed, int datagramSentTime);
    // Bytes the wire form takes: the header of the type and the payload.
    int wireSize() const;
    // Writes the wire form (wireSize bytes) to out.
    void write(Common::nByte* out) const;
    // The acknowledgement of this received command.
    EnetCommand makeAck() const;

    const Common::nByte* getPayload() const { return mpPayload; }
    int getPayloadLength() const { return mPayloadLength; }
    // Replaces the payload with a copy of n bytes.
    void setPayload(const Common::nByte* bytes, int n);

    // The peer id a CT_VERIFYCONNECT carries (offsets 12-13).
    uint16_t verifiedPeerId = 0;

    Common::nByte commandFlags = 0;
    Common::nByte commandType = 0;
    int commandLength = 0;
    Common::nByte commandChannelId = 0;
    int startSequenceNumber = 0;
    int fragmentCount = 0;
    int fragmentNumber = 0;
    int totalLength = 0;
    int fragmentOffset = 0;
    int fragmentsRemaining = 0;
    int reliableSequenceNumber = 0;
    int unreliableSequenceNumber = 0;
    Common::nByte reservedByte = 4;
    int commandSentTime = 0;
    int commandOriginalSentTime = 0;
    Common::nByte commandSentCount = 0;
    int roundTripTimeout = 0;
    int ackReceivedReliableSequenceNumber = 0;
    int ackReceivedSentTime = 0;

private:
    Common::nByte* mpPayload = nullptr;
    int mPayloadLength = 0;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
