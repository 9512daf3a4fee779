// libs: ky_ai
// The police boat's data and the boat tables: siren lights from any JSON
// ({"Sirens": [...], "Pattern": "...", "Sheet": [...], "BoatDB": {...},
// "Levels": n, "MaxValue": x, "Boat": "...", "Level": x}) ticked through
// their patterns into an icon colour, and performance values looked up in
// the sheet and database given. Nothing may overflow or convert a value
// out of range, whatever the numbers.
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNuisanceBoatEntity.h"
#include "KyNuisanceSirenLight.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyNuisanceSirenLight raw;
    raw.setPattern(text.c_str());
    raw.tick(0.1f);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) return 0;
    std::vector<KyNuisanceSirenLight> lights;
    const KyJsonContainer& sirens = doc["Sirens"];
    for (int i = 0; sirens.getType() == KyJsonContainer::kArray && i < sirens.size() && i < 16; ++i) {
        lights.emplace_back();
        lights.back().load(sirens[i]);
    }
    for (int step = 0; step < 8; ++step) {
        for (KyNuisanceSirenLight& light : lights) light.tick(0.13f * float(step));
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
            KyGameUtil::getBoatPerformance(doc["Sheet"], doc["BoatDB"], levels, maxValue, boat, level, stat,
                                           performance, out);
    return 0;
}
