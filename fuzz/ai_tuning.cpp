// libs: ky_ai
// The AI's opponent data: an "Opponents" sheet and a PersonalityDB from any
// JSON text ({"Sheet": [...], "Personalities": {...}, "Name": "..."}), and
// an opponent's boat data built from the same sheet. Any document must load
// or fall back to the defaults cleanly.
#include "KyAiTuningVariables.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) return 0;
    std::string name;
    if (doc["Name"].getType() == KyJsonContainer::kString) name = doc["Name"].asString();
    KyAiTuningVariables tuning;
    tuning.load(name, doc["Sheet"], doc["Personalities"]);
    KyAiTuningVariables again;
    again.load("Default", doc["Sheet"], doc);
    return 0;
}
