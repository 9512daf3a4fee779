// libs: ky_netserver
// Datagrams from clients through the loopback server's reader, its sessions
// (acknowledgements, deduplication, in-order hand-on, reassembly, resends)
// and its operations. Each run opens a session for one of two addresses with
// a sound CT_CONNECT; then the input is a run of datagrams, each a form byte,
// a two-byte length and its bytes. Bit 0 of the form byte picks the address,
// bit 1 puts the session's challenge in, bit 2 makes the CRC form with a
// correct checksum; the high bits move the clock before the server's service
// call. Everything the server sends must fit 1200 bytes and read back
// (but for the echo of a region ping).
// When bit 0 of the input's first byte is set the server holds fixed datagram
// keys: bit 2 then seals the datagram under them (flags 1, a correct HMAC)
// instead, and everything the server sends must open under the keys.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KyNetServer.h"
#include "KyNetServerDatagram.h"

namespace {

constexpr uint32_t kNetServerFuzzChallenge = 0x0BADCAFE;

void netServerFuzzSet32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

std::vector<uint8_t> netServerFuzzConnect() {
    KyNetServerCommand c;
    c.type = KyNetServerCommand::TYPE_CONNECT;
    c.channel = KyNetServerCommand::kControlChannel;
    c.flags = KyNetServerCommand::kFlagReliable;
    c.reliableNumber = 1;
    std::vector<uint8_t> bytes;
    c.write(bytes);
    netServerFuzzSet32(bytes.data() + 12 + 8, 20);  // the channel count
    KyNetServerDatagram::Header h;
    h.commandCount = 1;
    h.challenge = kNetServerFuzzChallenge;
    return KyNetServerDatagram::write(h, false, bytes);
}

KyNetServerDatagram::Keys netServerFuzzKeys() {
    KyNetServerDatagram::Keys k;
    for (int i = 0; i < 32; ++i) k.encryption.push_back(uint8_t(i + 1)), k.hmac.push_back(uint8_t(0xC0 ^ i));
    return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    static const KyNetServerDatagram::Keys keys = netServerFuzzKeys();
    const bool keyed = data[0] & 1;
    ++data, --size;
    KyNetServer::Options options;
    if (keyed) options.datagramKeys = keys;
    KyNetServer server(
        [keyed](const KyNetAddress&, const std::vector<uint8_t>& sent) {
            if (sent.size() > KyNetServerDatagram::kMaxSize) __builtin_trap();
            // A region ping comes back as it was sent, not as a datagram.
            if (sent.size() == sizeof KyNetServer::kRegionPing &&
                std::equal(sent.begin(), sent.end(), KyNetServer::kRegionPing))
                return;
            std::vector<uint8_t> opened;
            if (keyed && KyNetServerDatagram::open(sent.data(), sent.size(), keys, opened) != KyNetServerDatagram::READ_OK)
                __builtin_trap();
            const std::vector<uint8_t>& d = keyed ? opened : sent;
            KyNetServerDatagram::Header h;
            std::vector<KyNetServerCommand> commands;
            if (KyNetServerDatagram::read(d.data(), d.size(), h, commands) != KyNetServerDatagram::READ_OK) __builtin_trap();
            if (commands.size() != h.commandCount) __builtin_trap();
        },
        options);
    KyNetAddress from[2];
    KyNetAddress::parse("127.0.0.1:40001", from[0]);
    KyNetAddress::parse("[::1]:40002", from[1]);
    uint32_t now = 0xFFFFF000u;  // the clock wraps during long runs
    const std::vector<uint8_t> connect = netServerFuzzConnect();
    server.receive(from[0], connect.data(), connect.size(), now);
    server.service(now);

    size_t at = 0;
    std::vector<uint8_t> d;
    while (at + 3 <= size) {
        const uint8_t form = data[at];
        const size_t n = size_t(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        const size_t take = n < size - at ? n : size - at;
        d.assign(data + at, data + at + take);
        at += take;
        if ((form & 2) && d.size() >= 12) netServerFuzzSet32(d.data() + 8, kNetServerFuzzChallenge);
        if (keyed && (form & 4) && d.size() >= 12) {
            d[2] = 0;
            std::vector<uint8_t> sealed;
            if (KyNetServerDatagram::seal(d, keys, sealed)) d.swap(sealed);
        } else if ((form & 4) && d.size() >= 16) {
            d[2] = KyNetServerDatagram::kFlagsCrc;
            netServerFuzzSet32(d.data() + 12, 0);
            netServerFuzzSet32(d.data() + 12, KyNetServerDatagram::crc(d.data(), d.size()));
        }
        server.receive(from[form & 1], d.data(), d.size(), now);
        now += uint32_t(form >> 3) * 97;
        server.service(now);
        if (server.nextWaitMs(now) < -1) __builtin_trap();
    }
    return 0;
}
