/*
 * Parses and builds whole datagrams in plain, CRC and encrypted form. read splits a plain or CRC
 * datagram into commands but only reports an encrypted one, which has to go through open first;
 * open's output is a plain datagram that read accepts. Sending runs the other way: write makes the
 * plain form and seal encrypts it. The CRC table is the one piece of shared state, built on first
 * use and constant afterwards.
 */
#include "KyNetServerDatagram.h"

#include <openssl/crypto.h>

#include <array>

#include "KyNetServerCrypto.h"

namespace {

const std::array<uint32_t, 256>& kyNetDatagramCrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // One shift per bit of the index, low bit first. For i = 128, seven shifts bring it to
            // 1 and the eighth leaves 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

uint32_t kyNetDatagramGet32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void kyNetDatagramSet32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

// Zero bytes give 0xFFFFFFFF. The caller must have zeroed the CRC field beforehand, as write does.
uint32_t KyNetServerDatagram::crc(const uint8_t* bytes, size_t length) {
    const std::array<uint32_t, 256>& table = kyNetDatagramCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c;
}

KyNetServerDatagram::Result KyNetServerDatagram::read(const uint8_t* bytes, size_t length, Header& header,
                                                      std::vector<KyNetServerCommand>& commands) {
    commands.clear();
    // Three bytes reach the flags, which decide how long the header must be. An encrypted datagram
    // returns with just peerId and flags set in header.
    if (length < 3) return READ_SHORT;
    header.peerId = uint16_t(bytes[0] << 8 | bytes[1]);
    header.flags = bytes[2];
    if (header.flags == kFlagsEncrypted) return READ_ENCRYPTED;
    const bool crc = header.flags == kFlagsCrc;
    const size_t start = crc ? kCrcHeaderSize : kHeaderSize;
    if (length < start) return READ_SHORT;
    header.commandCount = bytes[3];
    header.sentTime = kyNetDatagramGet32(bytes + 4);
    header.challenge = kyNetDatagramGet32(bytes + 8);
    if (crc) {
        // The sum runs over a copy of the datagram's first bytes with the
        // field zeroed, then over the rest as it stands.
        uint8_t head[kCrcHeaderSize];
        // Bytes 12 to 15 are the CRC field; working on a copy leaves the received buffer
        // untouched.
        for (size_t i = 0; i < kCrcHeaderSize; ++i) head[i] = i >= 12 ? 0 : bytes[i];
        const std::array<uint32_t, 256>& table = kyNetDatagramCrcTable();
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = 0; i < length; ++i) c = table[(c ^ (i < kCrcHeaderSize ? head[i] : bytes[i])) & 0xFF] ^ (c >> 8);
        if (c != kyNetDatagramGet32(bytes + 12)) return READ_BAD_CRC;
    }
    size_t at = start;
    for (int i = 0; i < header.commandCount; ++i) {
        KyNetServerCommand command;
        const size_t n = command.read(bytes + at, length - at);
        // A command's size never exceeds what remains, so at stays within length. If the count
        // says 3 and two commands fill the datagram, the third read gets 0 bytes and the whole
        // datagram is dropped. A count of 0 gives READ_OK with no commands.
        if (n == 0) {
            commands.clear();
            return READ_BAD_COMMAND;
        }
        at += n;
        commands.push_back(std::move(command));
    }
    return READ_OK;
}

std::vector<uint8_t> KyNetServerDatagram::write(const Header& header, bool crc, const std::vector<uint8_t>& commandBytes) {
    // The zero fill matters for the CRC form: bytes 12 to 15 must still be zero when the sum is
    // taken below. The flags byte follows crc, not header.flags.
    std::vector<uint8_t> out(crc ? kCrcHeaderSize : kHeaderSize, 0);
    out[0] = uint8_t(header.peerId >> 8);
    out[1] = uint8_t(header.peerId);
    out[2] = crc ? kFlagsCrc : 0;
    out[3] = header.commandCount;
    kyNetDatagramSet32(out.data() + 4, header.sentTime);
    kyNetDatagramSet32(out.data() + 8, header.challenge);
    out.insert(out.end(), commandBytes.begin(), commandBytes.end());
    if (crc) kyNetDatagramSet32(out.data() + 12, KyNetServerDatagram::crc(out.data(), out.size()));
    return out;
}

bool KyNetServerDatagram::Keys::valid() const {
    return (encryption.size() == 16 || encryption.size() == 24 || encryption.size() == 32) && !hmac.empty();
}

KyNetServerDatagram::Result KyNetServerDatagram::open(const uint8_t* bytes, size_t length, const Keys& keys,
                                                      std::vector<uint8_t>& plain) {
    plain.clear();
    // The minimum is 7 + 32 + 32 = 71 bytes, so macAt is at least 39 and at least one cipher block
    // follows the IV.
    if (length < kMinSealedSize) return READ_SHORT;
    const size_t macAt = length - KyNetServerCrypto::kHmacSize;
    uint8_t mac[KyNetServerCrypto::kHmacSize];
    // The HMAC is checked before anything is decrypted, so altered ciphertext does not reach the
    // padding check. Bad keys give the same result as a wrong HMAC.
    if (!keys.valid() || !KyNetServerCrypto::hmacSha256(keys.hmac, bytes, macAt, mac) ||
        CRYPTO_memcmp(mac, bytes + macAt, sizeof mac) != 0)
        return READ_BAD_HMAC;
    const uint8_t* iv = bytes + kSealedPrefixSize;
    const uint8_t* cipherText = iv + KyNetServerCrypto::kBlockSize;
    std::vector<uint8_t> inner;
    // In an 87-byte datagram the ciphertext is 87 - 32 - 23 = 32 bytes; aesCbc refuses a length
    // that is not whole blocks. The text needs 5 bytes for the command count and sent time.
    if (!KyNetServerCrypto::aesCbc(false, keys.encryption, iv, cipherText, size_t(bytes + macAt - cipherText), inner) ||
        inner.size() < 5)
        return READ_BAD_HMAC;
    // peer id, flags 0, then command count and sent time, the challenge, the commands.
    plain.assign(bytes, bytes + 2);
    plain.push_back(0);
    // Count and sent time land at offsets 3 to 7, the challenge from the clear prefix at 8 to 11,
    // and the commands at 12, where read expects them.
    plain.insert(plain.end(), inner.begin(), inner.begin() + 5);
    plain.insert(plain.end(), bytes + 3, bytes + 7);
    plain.insert(plain.end(), inner.begin() + 5, inner.end());
    OPENSSL_cleanse(inner.data(), inner.size());
    return READ_OK;
}

bool KyNetServerDatagram::seal(const std::vector<uint8_t>& plain, const Keys& keys, std::vector<uint8_t>& out) {
    out.clear();
    // The CRC form is refused because its commands start at 16, not at the offset 12 used below.
    if (plain.size() < kHeaderSize || plain[2] == kFlagsCrc || !keys.valid()) return false;
    // Inner text: command count, sent time, the commands.
    std::vector<uint8_t> inner(plain.begin() + 3, plain.begin() + 8);
    // The challenge at offsets 8 to 11 is left out here, as it travels unencrypted in the prefix.
    inner.insert(inner.end(), plain.begin() + kHeaderSize, plain.end());
    uint8_t iv[KyNetServerCrypto::kBlockSize];
    std::vector<uint8_t> cipherText;
    const bool ok = KyNetServerCrypto::randomBytes(iv, sizeof iv) &&
                    KyNetServerCrypto::aesCbc(true, keys.encryption, iv, inner.data(), inner.size(), cipherText);
    OPENSSL_cleanse(inner.data(), inner.size());
    if (!ok) return false;
    out.assign(plain.begin(), plain.begin() + 2);
    out.push_back(kFlagsEncrypted);
    out.insert(out.end(), plain.begin() + 8, plain.begin() + 12);
    out.insert(out.end(), iv, iv + sizeof iv);
    out.insert(out.end(), cipherText.begin(), cipherText.end());
    uint8_t mac[KyNetServerCrypto::kHmacSize];
    // Covers prefix, IV and ciphertext, so it must run before the HMAC itself is appended. One
    // 12-byte command makes 17 bytes of inner text, 32 of ciphertext and 7 + 16 + 32 + 32 = 87 in
    // all, as sealedSize(12) says.
    if (!KyNetServerCrypto::hmacSha256(keys.hmac, out.data(), out.size(), mac)) {
        out.clear();
        return false;
    }
    out.insert(out.end(), mac, mac + sizeof mac);
    return true;
}
