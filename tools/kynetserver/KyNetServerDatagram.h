#pragma once
// The loopback server's reading and writing of whole datagrams (big-endian):
//   peer id (2), flags, command count, sent time (4), challenge (4),
//   with flags 0xCC a CRC (4), then the commands.
// The CRC is the reflected CRC-32 (0xEDB88320) from 0xFFFFFFFF without the
// final inversion, over the datagram with its CRC field zeroed. Any other
// flags value but 1 is read as plain.
// The encrypted form (flags 1), for a server given datagram keys:
//   peer id (2), 1, challenge (4), IV (16) and the AES-CBC ciphertext of
//   command count, sent time (4) and the commands, then the HMAC-SHA256 (32)
//   of everything before it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KyNetServerCommand.h"

class KyNetServerDatagram {
public:
    static constexpr size_t kMaxSize = 1200;
    static constexpr size_t kHeaderSize = 12;
    static constexpr size_t kCrcHeaderSize = 16;
    static constexpr uint8_t kFlagsCrc = 0xCC;
    static constexpr uint8_t kFlagsEncrypted = 1;
    static constexpr uint16_t kNoPeerId = 0xFFFF;

    enum Result {
        READ_OK,
        READ_SHORT,       // shorter than its header
        READ_ENCRYPTED,   // the encrypted form
        READ_BAD_CRC,
        READ_BAD_COMMAND, // a command overruns the datagram, or fewer than counted
        READ_BAD_HMAC,    // encrypted, but the HMAC or the ciphertext does not check out
    };
    // The keys of the encrypted form: 16, 24 or 32 bytes for AES, any for the HMAC.
    struct Keys {
        std::vector<uint8_t> encryption;
        std::vector<uint8_t> hmac;
        bool valid() const;
    };
    static constexpr size_t kSealedPrefixSize = 7;
    static constexpr size_t kMinSealedSize = kSealedPrefixSize + 32 + 32;  // prefix, IV and a block, HMAC

    struct Header {
        uint16_t peerId = kNoPeerId;
        uint8_t flags = 0;
        uint8_t commandCount = 0;
        uint32_t sentTime = 0;
        uint32_t challenge = 0;
    };

    static uint32_t crc(const uint8_t* bytes, size_t length);

    // Reads a received datagram: its header and every counted command. On any
    // result but READ_OK the commands are left empty: a datagram is taken
    // whole or not at all. Bytes after the counted commands are ignored.
    static Result read(const uint8_t* bytes, size_t length, Header& header, std::vector<KyNetServerCommand>& commands);

    // A datagram of the header (its command count used as given) and the
    // commands' wire bytes; with crc the CRC form.
    static std::vector<uint8_t> write(const Header& header, bool crc, const std::vector<uint8_t>& commandBytes);
    // The datagram size of commandBytes bytes of commands.
    static size_t sizeWith(bool crc, size_t commandBytes) { return (crc ? kCrcHeaderSize : kHeaderSize) + commandBytes; }
    // The size of the encrypted form of commandBytes bytes of commands.
    static size_t sealedSize(size_t commandBytes) { return kSealedPrefixSize + 16 + (5 + commandBytes) / 16 * 16 + 16 + 32; }

    // The plain form (flags 0, no CRC) of an encrypted datagram whose HMAC
    // and ciphertext check out under keys: READ_OK, READ_SHORT or
    // READ_BAD_HMAC. HMACs compare in constant time.
    static Result open(const uint8_t* bytes, size_t length, const Keys& keys, std::vector<uint8_t>& plain);
    // The encrypted form of a plain datagram written without CRC, with a
    // fresh random IV; false when it could not be made.
    static bool seal(const std::vector<uint8_t>& plain, const Keys& keys, std::vector<uint8_t>& out);
};
