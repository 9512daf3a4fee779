// libs: ky_photon
// UDP datagrams received from a server: any bytes are opened as they come (no
// cipher, and under a fixed-key cipher), with a fixed-up CRC, and sealed under
// the fixed keys so that the commands behind the decryption are arbitrary
// too; the commands are then walked the way the peer walks them. Nothing may
// be read past the datagram, and every command that reads writes back to the
// bytes it was read from (its header and payload).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "EnetCommand.h"
#include "EnetDatagram.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon::Internal;

namespace {

const nByte kDatagramFuzzKey[32] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe, 0x01, 0x23, 0x45,
                                    0x67, 0x89, 0xab, 0xcd, 0xef, 0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5,
                                    0x96, 0x87, 0x78, 0x69, 0x5a, 0x4b, 0x3c, 0x2d, 0x1e, 0x0f};

void photonDatagramWalk(const EnetDatagram::Received& r) {
    const nByte* p = r.commands;
    int left = r.commandBytes;
    for (int i = 0; i < r.commandCount && left > 0; ++i) {
        EnetCommand c;
        int consumed = 0;
        if (!c.read(p, left, consumed, r.sentTime)) break;
        if (consumed < EnetCommand::kHeaderSize || consumed > left) std::abort();
        const nByte t = c.commandType;
        if (t == EnetCommand::CT_SENDRELIABLE || t == EnetCommand::CT_SENDUNRELIABLE || t == EnetCommand::CT_SENDFRAGMENT) {
            if (c.wireSize() != consumed) std::abort();
            std::vector<nByte> back(size_t(c.wireSize()));
            c.write(back.data());
            if (std::memcmp(back.data(), p, back.size()) != 0) std::abort();
            const EnetCommand copy = c;
            if (copy.getPayloadLength() != c.getPayloadLength()) std::abort();
        }
        if (c.reliableSequenceNumber != 0 || t == EnetCommand::CT_ACK) (void)c.makeAck();
        p += consumed;
        left -= consumed;
    }
}

void photonDatagramOpen(std::vector<nByte> bytes, const DatagramCipher* cipher) {
    std::vector<nByte> plain(bytes.size() + 16);
    EnetDatagram::Received r;
    uint32_t a = 0, b = 0;
    // A copy of exactly the datagram's length, so that a read past it is seen.
    nByte* exact = static_cast<nByte*>(std::malloc(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(exact, bytes.data(), bytes.size());
    if (EnetDatagram::open(exact, int(bytes.size()), cipher, plain.data(), int(plain.size()), r, a, b) ==
        EnetDatagram::CHECK_OK) {
        if (r.commandBytes < 0) std::abort();
        photonDatagramWalk(r);
    }
    std::free(exact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static const DatagramCipher cipher(kDatagramFuzzKey, 32, kDatagramFuzzKey + 8, 24);
    std::vector<nByte> bytes(data, data + size);
    photonDatagramOpen(bytes, nullptr);
    photonDatagramOpen(bytes, &cipher);
    if (size >= EnetDatagram::kCrcHeaderSize) {
        // The CRC form with a right checksum.
        std::vector<nByte> crc = bytes;
        crc[2] = EnetDatagram::kFlagsCrc;
        crc[12] = crc[13] = crc[14] = crc[15] = 0;
        const uint32_t v = EnetDatagram::crc32NoFinalXor(crc.data(), int(crc.size()));
        crc[12] = nByte(v >> 24), crc[13] = nByte(v >> 16), crc[14] = nByte(v >> 8), crc[15] = nByte(v);
        photonDatagramOpen(crc, nullptr);
    }
    if (size >= EnetDatagram::kHeaderSize && size <= EnetDatagram::kMaxSize) {
        // The same commands sealed under the keys.
        std::vector<nByte> sealed(EnetDatagram::kMaxSize + 128);
        const int n = EnetDatagram::seal(bytes.data(), int(size), 0x1234, bytes[3], 99, 0xABCDEF01u, cipher,
                                         sealed.data(), int(sealed.size()));
        if (n <= 0) std::abort();
        sealed.resize(size_t(n));
        photonDatagramOpen(sealed, &cipher);
    }
    return 0;
}
