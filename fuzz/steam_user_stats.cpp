// libs: ky_platform
// The local Steam stand-in's per-user file and the game's definition of its
// achievements and stats. The input up to its first NUL byte is the
// definition, the rest the user file; without a NUL the whole input is read
// both as a user file under a fixed definition and as a definition with an
// empty user file. Any bytes define, load or fail cleanly; every defined
// name reads and writes within its type; a loaded state written out loads
// back to the same text.
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLocalSteamUserStats.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <string>

namespace {
constexpr const char* kFixedDefinition = R"({"Achievements": ["A", "B"], "Stats": {"I": 0, "F": 0.0}})";

// Each name the definition text lists goes through the accessors: an
// achievement can be set and cleared, a stat takes a value of its own type
// only, and a non-finite float is refused.
void touchDefinedNames(KyLocalSteamUserStats& stats, const std::string& definition) {
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, definition) || doc.getType() != KyJsonContainer::kObject) return;
    const KyJsonContainer& achievements = doc["Achievements"];
    for (int i = 0; i < achievements.size() && i < 16; ++i) {
        const std::string name = achievements[i].asString();
        bool achieved = false;
        if (!stats.getAchievement(name, achieved)) continue;
        if (!stats.setAchievement(name) || !stats.getAchievement(name, achieved) || !achieved) std::abort();
        if (!stats.clearAchievement(name) || !stats.getAchievement(name, achieved) || achieved) std::abort();
    }
    const KyJsonContainer& defined = doc["Stats"];
    for (int i = 0; i < defined.numMembers() && i < 16; ++i) {
        const std::string name = defined.getMemberKey(i);
        int32_t n = 0;
        float f = 0.0f;
        const bool isInt = stats.getStat(name, n);
        const bool isFloat = stats.getStat(name, f);
        if (isInt && isFloat) std::abort();
        if (isInt && (!stats.setStat(name, n < INT32_MAX ? n + 1 : n) || stats.setStat(name, 1.5f))) std::abort();
        if (isFloat && (!std::isfinite(f) || !stats.setStat(name, f * 0.5f) || stats.setStat(name, NAN) ||
                        stats.setStat(name, 7)))
            std::abort();
    }
}

void run(const std::string& definition, const std::string& state) {
    KyLocalSteamUserStats stats;
    stats.parseDefinition(definition);
    const bool loaded = stats.parseState(state);
    touchDefinedNames(stats, definition);
    if (!loaded) return;
    const std::string written = stats.writeState();
    KyLocalSteamUserStats again;
    again.parseDefinition(definition);
    if (!again.parseState(written) || again.writeState() != written) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(data, 0, size);
    if (nul) {
        const size_t split = size_t(static_cast<const uint8_t*>(nul) - data);
        run(std::string(text, split), std::string(text + split + 1, size - split - 1));
        return 0;
    }
    const std::string whole(text, size);
    run(kFixedDefinition, whole);
    run(whole, "{}");
    return 0;
}
