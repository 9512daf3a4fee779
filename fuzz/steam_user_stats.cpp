// libs: ky_platform
// The local Steam stand-in's per-user file: any bytes load or fail cleanly,
// and a loaded state written out loads back to the same text.
#include "KyLocalSteamUserStats.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyLocalSteamUserStats stats;
    stats.parseDefinition(R"({"Achievements": ["A", "B"], "Stats": {"I": 0, "F": 0.0}})");
    if (!stats.parseState(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    const std::string written = stats.writeState();
    KyLocalSteamUserStats again;
    again.parseDefinition(R"({"Achievements": ["A", "B"], "Stats": {"I": 0, "F": 0.0}})");
    if (!again.parseState(written) || again.writeState() != written) std::abort();
    return 0;
}
