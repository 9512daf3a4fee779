// libs: ky_career
// A "Colors" spreadsheet as tab-separated text, read as the game reads a
// sheet (baked, loaded, its rows copied) and looked up by every name it
// holds and by one no cell can hold (it has a tab): each lookup ends in a
// colour of alpha 255, the missing name in opaque black, and a found name
// finds its row again.
#include "KySheetFuzz.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const KyJsonContainer rows = sheetRows(text);
    KyColor c;
    if (KyGameUtil::lookupColor(rows, "no such\tcolour", c) || !(c == KyColor{0, 0, 0, 255})) std::abort();
    if (rows.getType() != KyJsonContainer::kArray) return 0;
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 0; j < rows[i].size(); ++j) {
            const KyJsonContainer& cell = rows[i][j];
            if (cell.getType() != KyJsonContainer::kString) continue;
            const bool found = KyGameUtil::lookupColor(rows, cell.asCString(), c);
            if (c.a != 255) std::abort();
            KyColor again;
            if (found && (!KyGameUtil::lookupColor(rows, cell.asCString(), again) || !(again == c))) std::abort();
        }
    return 0;
}
