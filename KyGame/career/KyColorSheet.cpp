/*
 * Finds a paint colour by scanning a table of rows for a name. The table overload locates the
 * columns by their titles in the first row, takes the first later row whose name matches exactly,
 * and narrows each channel cell to a byte. The overload without a table reads the database afresh
 * on each call and passes it on, so a caller with many names does better to keep the rows itself.
 */
#include "KyColorSheet.h"

#include "KyAssetFactory.h"
#include "KyJsonContainer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
int findColumn(const KyJsonContainer& header, const char* name) {
    for (int i = 0; i < header.size(); ++i) {
        const KyJsonContainer& cell = header[i];
        if (cell.getType() == KyJsonContainer::kString && std::strcmp(cell.asCString(), name) == 0) return i;
    }
    return -1;
}

uint8_t channelOf(const KyJsonContainer& row, int column) {
    if (column < 0 || column >= row.size()) return 0;
    const KyJsonContainer& cell = row[column];
    switch (cell.getType()) {
        // The low byte is kept, not clamped: 256 gives 0, 300 gives 44 and -1 gives 255.
        case KyJsonContainer::kInt: return uint8_t(uint32_t(cell.asInt()) & 0xFFu);
        case KyJsonContainer::kInt64: return uint8_t(uint64_t(cell.asInt64()) & 0xFFu);
        case KyJsonContainer::kFloat: {
            const float f = cell.asFloat();
            // Only a value the 64-bit range holds is truncated.
            if (!std::isfinite(f) || std::fabs(f) >= 9.2233720e18f) return 0;
            return uint8_t(uint64_t(int64_t(f)) & 0xFFu);
        }
        default: return 0;
    }
}
}  // namespace

bool KyColorSheet::lookup(const KyJsonContainer& rows, const char* name, KyColor& out) {
    out = KyColor{0, 0, 0, 255};
    if (!name || rows.getType() != KyJsonContainer::kArray || rows.size() < 1) return false;
    const KyJsonContainer& header = rows[0];
    const int nameColumn = findColumn(header, "Name");
    if (nameColumn < 0) return false;
    // A channel column that is missing comes back as -1, which channelOf turns into 0, so the
    // lookup still succeeds.
    const int r = findColumn(header, "R"), g = findColumn(header, "G"), b = findColumn(header, "B");
    for (int i = 1; i < rows.size(); ++i) {
        const KyJsonContainer& row = rows[i];
        // A short row has no name cell to compare; reading on would index past its end.
        if (nameColumn >= row.size()) continue;
        const KyJsonContainer& cell = row[nameColumn];
        if (cell.getType() != KyJsonContainer::kString || std::strcmp(cell.asCString(), name) != 0) continue;
        out = KyColor{channelOf(row, r), channelOf(row, g), channelOf(row, b), 255};
        return true;
    }
    return false;
}

bool KyColorSheet::lookup(const char* name, KyColor& out) {
    KyJsonContainer rows;
    if (!KyAssetFactory::readDatabase("Colors", rows)) {
        out = KyColor{0, 0, 0, 255};
        return false;
    }
    return lookup(rows, name, out);
}
