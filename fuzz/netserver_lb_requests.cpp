// libs: ky_netserver
// Arbitrary bytes as a load-balancing request body through the loopback
// server's request reader. What reads is written again (operation, count, key
// and typed value per parameter) and must read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KyNetLbRequest.h"
#include "Serializer.h"

namespace {

std::vector<uint8_t> netServerLbWrite(const KyNetLbRequest& r) {
    ExitGames::Common::Serializer s;
    for (const KyNetLbRequest::Parameter& p : r.parameters) {
        const uint8_t key = p.key;
        if (!s.push(ExitGames::Common::Object(&key, ExitGames::Common::TypeCode::BYTE, 0, true), false) ||
            !s.push(p.value, true))
            __builtin_trap();
    }
    std::vector<uint8_t> out = {r.operation, uint8_t(r.parameters.size() >> 8), uint8_t(r.parameters.size())};
    out.insert(out.end(), s.getData(), s.getData() + s.getSize());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    KyNetLbRequest request;
    if (KyNetLbRequest::decode(data, size, request) != KyNetLbRequest::DECODE_OK) return 0;
    const std::vector<uint8_t> once = netServerLbWrite(request);
    KyNetLbRequest again;
    if (KyNetLbRequest::decode(once.data(), once.size(), again) != KyNetLbRequest::DECODE_OK) __builtin_trap();
    if (netServerLbWrite(again) != once) __builtin_trap();
    return 0;
}
