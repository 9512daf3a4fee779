#pragma once
// The UDP datagram around the commands, in three forms (all big-endian):
//   plain (flags 0)   peer id (2), flags, command count, sent time (4), challenge (4), commands
//   CRC (flags 0xCC)  as plain, then the CRC (4) at offset 12 and the commands from 16
//   encrypted (1)     peer id (2), 1, challenge (4), the cipher's IV and ciphertext of
//                     (command count, sent time, commands), HMAC-SHA256 of all before it (32)
// The checksum is the reflected CRC-32 (0xEDB88320) from 0xFFFFFFFF without
// the final inversion, over the datagram with its CRC field zeroed.
#include <cstdint>

#include "Common.h"
#include "DatagramCipher.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class EnetDatagram {
public:
    static constexpr int kMaxSize = 1200;
    static constexpr int kHeaderSize = 12;
    static constexpr int kCrcHeaderSize = 16;
    static constexpr int kEncryptedPrefixSize = 7;
    // Prefix, the IV and one block at least, and the HMAC.
    static constexpr int kMinEncryptedSize = kEncryptedPrefixSize + 32 + DatagramCipher::kHmacSize;
    static constexpr Common::nByte kFlagsPlain = 0;
    static constexpr Common::nByte kFlagsCrc = 0xCC;
    static constexpr Common::nByte kFlagsEncrypted = 1;

    static uint32_t crc32NoFinalXor(const Common::nByte* bytes, int length);
    // The largest message piece of one command: 1151 plain, 1087 encrypted.
    static int maxFragmentPayload(bool encrypted);
    // Whether a command of size bytes may be appended to used bytes.
    static bool fits(int used, int size, bool encrypted);

    // Writes the header of a plain or CRC datagram over the first bytes of
    // buffer (the commands already follow from kHeaderSize, or kCrcHeaderSize
    // with crc) and fills in the CRC. used: all bytes of the datagram.
    static void finishPlain(Common::nByte* buffer, int used, uint16_t peerId, bool crc, Common::nByte commandCount,
                            int sentTime, uint32_t challenge);
    // Seals a datagram whose commands lie at buffer[12 .. used): writes the
    // encrypted form into out (room for kMaxSize + 64); its length, or 0 when
    // the cipher fails.
    static int seal(const Common::nByte* buffer, int used, uint16_t peerId, Common::nByte commandCount, int sentTime,
                    uint32_t challenge, const DatagramCipher& cipher, Common::nByte* out, int capacity);

    // A received datagram after its checks.
    struct Received {
        uint16_t peerId = 0;
        Common::nByte flags = 0;
        Common::nByte commandCount = 0;
        int sentTime = 0;
        uint32_t challenge = 0;
        bool encrypted = false;
        const Common::nByte* commands = nullptr;  // into the datagram or plain
        int commandBytes = 0;
    };
    enum Check { CHECK_OK, CHECK_SHORT, CHECK_NO_CIPHER, CHECK_HMAC, CHECK_DECRYPT, CHECK_CRC };
    // Checks a received datagram (its bytes may be changed: the CRC field is
    // zeroed). plain receives the decrypted commands of an encrypted one (room
    // for length bytes). Nothing is read past length; the HMAC is compared in
    // constant time.
    static Check open(Common::nByte* bytes, int length, const DatagramCipher* cipher, Common::nByte* plain,
                      int plainCapacity, Received& out, uint32_t& receivedCrc, uint32_t& computedCrc);
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
