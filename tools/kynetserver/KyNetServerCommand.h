#pragma once
// One command of the loopback server's UDP datagrams, read and written on the
// server's side. Header (big-endian): type, channel, flags, reserved byte,
// length (header and payload), reliable number; then by type the unreliable
// number (7), the acknowledged number and sent time (1), the peer id and 30
// unread bytes (2, 3), or start, count, number, total and offset (8).
// Sequence numbers are unsigned here: the server only compares them with the
// numbers it gave out or expects next.
#include <cstddef>
#include <cstdint>
#include <vector>

class KyNetServerCommand {
public:
    enum Type : uint8_t {
        TYPE_ACK = 1,
        TYPE_CONNECT = 2,
        TYPE_VERIFY_CONNECT = 3,
        TYPE_DISCONNECT = 4,
        TYPE_PING = 5,
        TYPE_RELIABLE = 6,
        TYPE_UNRELIABLE = 7,
        TYPE_FRAGMENT = 8,
        TYPE_SERVER_TIME = 12,
    };
    static constexpr size_t kHeaderSize = 12;
    static constexpr uint8_t kControlChannel = 255;
    static constexpr uint8_t kFlagReliable = 1;

    // The bytes a command of the type takes before its payload (acks,
    // connects and verifies: their whole fixed length).
    static size_t fixedSize(uint8_t type);

    // Reads one command from the remaining bytes of a datagram. 0 when its
    // header or declared length does not fit, or the length is below the
    // type's fixed size; else the bytes it takes (its declared length).
    size_t read(const uint8_t* bytes, size_t remaining);
    // Appends the wire form; the length field is the fixed size plus payload.
    void write(std::vector<uint8_t>& out) const;
    size_t wireSize() const;
    bool isReliable() const { return (flags & kFlagReliable) != 0; }

    uint8_t type = 0;
    uint8_t channel = 0;
    uint8_t flags = 0;
    uint8_t reserved = 4;
    uint32_t reliableNumber = 0;
    uint32_t unreliableNumber = 0;                 // 7
    uint32_t ackedNumber = 0, ackedSentTime = 0;   // 1
    uint16_t peerId = 0;                           // 3
    uint32_t connectChannelCount = 0;              // 2: the channel count the client asks for
    uint32_t fragmentStart = 0, fragmentCount = 0; // 8
    uint32_t fragmentNumber = 0, fragmentTotal = 0, fragmentOffset = 0;
    std::vector<uint8_t> payload;                  // 6, 7, 8
};
