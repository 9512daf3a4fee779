// libs: ky_career
// A "Colors" sheet as JSON text, looked up by every name it holds and by
// one it does not: each lookup ends in a colour of alpha 255, the missing
// name in opaque black, and a found name finds its row again.
#include "KyColorSheet.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer rows;
    KyJsonReader reader;
    if (!reader.loadFromString(rows, text)) return 0;
    KyColor c;
    if (KyColorSheet::lookup(rows, "\x01 no such colour", c) || !(c == KyColor{0, 0, 0, 255})) std::abort();
    if (rows.getType() != KyJsonContainer::kArray) return 0;
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 0; j < rows[i].size(); ++j) {
            const KyJsonContainer& cell = rows[i][j];
            if (cell.getType() != KyJsonContainer::kString) continue;
            const bool found = KyColorSheet::lookup(rows, cell.asCString(), c);
            if (c.a != 255) std::abort();
            KyColor again;
            if (found && (!KyColorSheet::lookup(rows, cell.asCString(), again) || !(again == c))) std::abort();
        }
    return 0;
}
