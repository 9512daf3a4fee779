// libs: ky_ai
// The police boat's data and the boat tables, as one text: the "Boats"
// spreadsheet's tab-separated text, a line "%%", then JSON ({"Sirens":
// [...], "BoatDB": {...}, "Levels": n, "MaxValue": x, "Boat": "...",
// "Level": x}). Siren lights are ticked through their patterns (and the
// whole text as one pattern) into an icon colour, and performance values
// looked up in the sheet, read as the game reads a sheet (baked, loaded,
// its rows copied), and the database given. Nothing may overflow or convert
// a value out of range, whatever the numbers.
#include "KySheetFuzz.h"
#include "KyArray.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNuisanceBoatEntity.h"
#include "KySirenLight.h"
#include "KySpreadsheetAsset.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KySirenLight raw;
    raw.setPattern(text.c_str());
    for (int step = 0; step < 4; ++step) raw.tick(0.37f * float(step));
    const std::vector<std::string> parts = splitParts(text);
    const KyJsonContainer sheet = sheetRows(parts[0]);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (parts.size() < 2 || !reader.loadFromString(doc, parts[1])) doc.clear();
    std::vector<std::unique_ptr<KySirenLight>> lights;
    const KyJsonContainer& sirens = doc["Sirens"];
    for (int i = 0; sirens.getType() == KyJsonContainer::kArray && i < sirens.size() && i < 16; ++i) {
        lights.push_back(std::make_unique<KySirenLight>());
        lights.back()->load(sirens[i]);
    }
    for (int step = 0; step < 8; ++step) {
        for (auto& light : lights) light->tick(0.13f * float(step));
        KyNuisanceBoatEntity::sirenColor(lights);
    }
    int levels = 0;
    float maxValue = 0.0f, level = 0.0f, out = 0.0f;
    doc["Levels"].getValue(levels);
    doc["MaxValue"].getValue(maxValue);
    doc["Level"].getValue(level);
    std::string boat;
    doc["Boat"].getValue(boat);
    for (const char* stat : {"Speed", "Accel", "Handling", "Boost"})
        for (const char* performance : {"Max Speed", "Max Power", "Boost Speed", "Traction"})
            KyGameUtil::getBoatPerformance(sheet, doc["BoatDB"], levels, maxValue, boat, level, stat,
                                           performance, out);
    return 0;
}
