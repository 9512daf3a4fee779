/*
 * Builds outgoing datagrams and checks incoming ones, with no state kept between calls. A sender
 * asks fits() before it adds a command, then ends with finishPlain() or seal(); a receiver calls
 * open(), which fills in Received and names the check that failed. Received::commands points into
 * the caller's own buffers, so these must live as long as it is read.
 */
#include "EnetDatagram.h"

#include <openssl/crypto.h>

#include <cstring>

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;

namespace {

void datagramPut32(nByte* p, uint32_t u) { p[0] = nByte(u >> 24), p[1] = nByte(u >> 16), p[2] = nByte(u >> 8), p[3] = nByte(u); }
uint32_t datagramGet32(const nByte* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

uint32_t EnetDatagram::crc32NoFinalXor(const nByte* bytes, int length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    return crc;
}

int EnetDatagram::maxFragmentPayload(bool encrypted) {
    // An encrypted datagram holds whole 16-byte blocks: (1200 - 44 - 32 - 16) / 16 is 69 blocks or
    // 1104 bytes, and less 16 and 1 that leaves 1087.
    return encrypted ? ((kMaxSize - 44 - DatagramCipher::kHmacSize - 16) / 16) * 16 - 16 - 1 : kMaxSize - 49;
}

bool EnetDatagram::fits(int used, int size, bool encrypted) {
    const int e = used + size;
    if (!encrypted) return e < kMaxSize;
    // Adds a padding block, the IV and the HMAC to the size rounded down to blocks: 1135 bytes
    // become 1120 + 64 = 1184 and pass, 1136 become 1200 and do not.
    return e - (e % 16) + 16 + 16 + DatagramCipher::kHmacSize < kMaxSize;
}

void EnetDatagram::finishPlain(nByte* buffer, int used, uint16_t peerId, bool crc, nByte commandCount, int sentTime,
                               uint32_t challenge) {
    buffer[0] = nByte(peerId >> 8);
    buffer[1] = nByte(peerId);
    buffer[2] = crc ? kFlagsCrc : kFlagsPlain;
    buffer[3] = commandCount;
    datagramPut32(buffer + 4, uint32_t(sentTime));
    datagramPut32(buffer + 8, challenge);
    if (crc) {
        // The field lies inside the summed bytes, so it must be zero first; open() zeroes it
        // likewise before it compares.
        datagramPut32(buffer + 12, 0);
        datagramPut32(buffer + 12, crc32NoFinalXor(buffer, used));
    }
}

int EnetDatagram::seal(const nByte* buffer, int used, uint16_t peerId, nByte commandCount, int sentTime,
                       uint32_t challenge, const DatagramCipher& cipher, nByte* out, int capacity) {
    // Plaintext: command count, sent time, the commands.
    const int commands = used - kHeaderSize;
    // The commands must start at offset 12 here, without room for a CRC; used = 12 gives a
    // plaintext of 5 bytes.
    if (commands < 0) return 0;
    nByte plain[kMaxSize];
    if (5 + commands > int(sizeof plain)) return 0;
    plain[0] = commandCount;
    datagramPut32(plain + 1, uint32_t(sentTime));
    std::memcpy(plain + 5, buffer + kHeaderSize, size_t(commands));
    const int need = kEncryptedPrefixSize + DatagramCipher::encryptedSize(5 + commands) + DatagramCipher::kHmacSize;
    if (capacity < need) return 0;
    out[0] = nByte(peerId >> 8);
    out[1] = nByte(peerId);
    out[2] = kFlagsEncrypted;
    datagramPut32(out + 3, challenge);
    const int e = cipher.encrypt(plain, 5 + commands, out + kEncryptedPrefixSize, capacity - kEncryptedPrefixSize);
    // Wiped before the result is looked at, so that a failed encryption clears the plaintext too.
    OPENSSL_cleanse(plain, sizeof plain);
    // The HMAC covers the prefix as well as the ciphertext, so a changed peer id or challenge is
    // noticed.
    if (e <= 0 || !cipher.computeHmac(out, kEncryptedPrefixSize + e, out + kEncryptedPrefixSize + e)) return 0;
    return kEncryptedPrefixSize + e + DatagramCipher::kHmacSize;
}

EnetDatagram::Check EnetDatagram::open(nByte* bytes, int length, const DatagramCipher* cipher, nByte* plain,
                                       int plainCapacity, Received& out, uint32_t& receivedCrc, uint32_t& computedCrc) {
    out = Received();
    if (!bytes || length < 3) return CHECK_SHORT;
    out.peerId = uint16_t(bytes[0] << 8 | bytes[1]);
    out.flags = bytes[2];
    if (out.flags == kFlagsEncrypted) {
        if (length < kMinEncryptedSize) return CHECK_SHORT;
        out.challenge = datagramGet32(bytes + 3);
        if (!cipher) return CHECK_NO_CIPHER;
        nByte mac[DatagramCipher::kHmacSize];
        const int macAt = length - DatagramCipher::kHmacSize;
        // Compared before anything is decrypted: bytes with a wrong HMAC do not reach decrypt().
        if (!cipher->computeHmac(bytes, macAt, mac) || CRYPTO_memcmp(mac, bytes + macAt, sizeof mac) != 0) return CHECK_HMAC;
        const int n = cipher->decrypt(bytes + kEncryptedPrefixSize, macAt - kEncryptedPrefixSize, plain, plainCapacity);
        // Five bytes are the least a plaintext can hold: the command count and the sent time.
        if (n < 5) return CHECK_DECRYPT;
        out.encrypted = true;
        out.commandCount = plain[0];
        out.sentTime = int(datagramGet32(plain + 1));
        out.commands = plain + 5;
        out.commandBytes = n - 5;
        return CHECK_OK;
    }
    if (length < kHeaderSize) return CHECK_SHORT;
    out.commandCount = bytes[3];
    out.sentTime = int(datagramGet32(bytes + 4));
    out.challenge = datagramGet32(bytes + 8);
    int start = kHeaderSize;
    if (out.flags == kFlagsCrc) {
        if (length < kCrcHeaderSize) return CHECK_SHORT;
        receivedCrc = datagramGet32(bytes + 12);
        datagramPut32(bytes + 12, 0);
        computedCrc = crc32NoFinalXor(bytes, length);
        if (receivedCrc != computedCrc) return CHECK_CRC;
        start = kCrcHeaderSize;
    }
    out.commands = bytes + start;
    out.commandBytes = length - start;
    return CHECK_OK;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
