// libs: ky_ai
// The AI's opponent data: an "Opponents" spreadsheet, a PersonalityDB and
// an opponent's name, as one text: the sheet's tab-separated text, a line
// "%%", the PersonalityDB as JSON, a line "%%", the name. The sheet is read
// as the game reads a sheet (baked, loaded, its rows copied); a part that
// is missing or does not parse is empty. Any data must load or fall back to
// the defaults cleanly.
#include "KySheetFuzz.h"
#include "KyAiTuningVariables.h"
#include "KyArray.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KySpreadsheetAsset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> parts = splitParts(text);
    const KyJsonContainer sheet = sheetRows(parts[0]);
    KyJsonContainer personalities;
    KyJsonReader reader;
    if (parts.size() > 1 && !reader.loadFromString(personalities, parts[1])) personalities.clear();
    std::string name = parts.size() > 2 ? parts[2] : "";
    if (!name.empty() && name.back() == '\n') name.pop_back();
    KyAiTuningVariables tuning;
    tuning.load(name, sheet, personalities);
    KyAiTuningVariables again;
    again.load("Default", sheet, KyJsonContainer());
    return 0;
}
