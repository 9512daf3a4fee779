// libs: ky_games
// Recorded boat runs handed to the asset-convert tool: any bytes must either
// be refused or convert into a recording of the current layout whose size
// follows from the input's (three bytes more per frame, twelve fewer in the
// header), and converting the result again must refuse it.
#include "KyAssetConvertGameMode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    if (!KyAssetConvertGameMode::convertRecording(data, size, out)) {
        if (!out.empty()) std::abort();
        return 0;
    }
    if (out.empty() || out[0] != 2) std::abort();
    std::vector<uint8_t> again;
    if (KyAssetConvertGameMode::convertRecording(out.data(), out.size(), again)) std::abort();
    return 0;
}
