// libs: ky_career
// A championship's table and an event's results as the user data and the
// results screen hold them, as JSON text ({"Table", "Results",
// "PointsTable"}). Any text must leave at most 8 rows ranked 1, 2, ... with
// their points in descending order.
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) return 0;
    KyJsonContainer table = doc["Table"];
    const bool array = table.getType() == KyJsonContainer::kArray;
    KyGameUtil::updateStandings(table, doc["Results"], doc["PointsTable"]);
    if (!array) return 0;
    if (table.size() > 8) std::abort();
    int32_t previous = INT32_MAX;
    for (int i = 0; i < table.size(); ++i) {
        int32_t rank = 0, points = 0;
        if (!table[i]["Rank"].getValue(rank) || rank != i + 1) std::abort();
        if (!table[i]["Points"].getValue(points) || points > previous) std::abort();
        previous = points;
    }
    return 0;
}
