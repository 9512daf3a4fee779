// libs: ky_netserver
// Arbitrary bytes from a TCP client through the loopback server's stream:
// the first byte sets how the rest is cut into reads (1 to 64 bytes each),
// the framing, pings, region pings and operations. Everything the server
// answers must be whole units of its own form: 9-byte ping replies and
// frames whose length covers at least one byte and stays under the cap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KyNetTcpStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    const size_t cut = size_t(data[0] % 64) + 1;
    KyNetTcpStream stream;
    std::vector<uint8_t> out;
    uint32_t now = 0xFFFFFF00u;
    for (size_t at = 1; at < size; at += cut, now += 7) {
        const size_t n = cut < size - at ? cut : size - at;
        stream.receive(data + at, n, now, out);
    }
    for (size_t at = 0; at < out.size();) {
        if (out[at] == 0xF0) {
            if (out.size() - at < 9) __builtin_trap();
            at += 9;
            continue;
        }
        if (out[at] != 0xFB || out.size() - at < KyNetTcpStream::kHeaderSize) __builtin_trap();
        const uint32_t total = uint32_t(out[at + 1]) << 24 | uint32_t(out[at + 2]) << 16 | uint32_t(out[at + 3]) << 8 |
                               out[at + 4];
        if (total <= KyNetTcpStream::kHeaderSize || total > KyNetTcpStream::kMaxFrame || total > out.size() - at)
            __builtin_trap();
        at += total;
    }
    return 0;
}
