/*
 * Steps through a column by handing each found row back in as the starting point, until the
 * sheet's row count comes back as the end mark.
 */
#include "KySheetRowScan.h"

#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KySpreadsheetAsset.h"

namespace {
bool isPositiveCell(const KySpreadsheetAsset& sheet, int32_t dataRow, int32_t column) {
    if (column < 0) return false;
    // Skips the header: data row 0 is sheet row 1.
    const KyFastContainer row = sheet.getRoot()[dataRow + 1];
    // Rows may be shorter than the column asked for; such a cell counts as not positive.
    if (row.getType() != KyJsonContainer::kArray || column >= row.size()) return false;
    const KyFastContainer cell = row[column];
    int32_t i = 0;
    float f = 0.0f;
    switch (cell.getType()) {
    case KyJsonContainer::kInt:
    case KyJsonContainer::kInt64: return cell.getValue(i) && i > 0;
    // 0.5 does not qualify, 1.0 does, and NaN fails both comparisons.
    case KyJsonContainer::kFloat: return cell.getValue(f) && f >= 1.0f && f < 2147483648.0f;
    default: return false;
    }
}

int32_t scanFrom(const KySpreadsheetAsset& sheet, int32_t column, int32_t first) {
    const int32_t rows = sheet.getRowCount();
    for (int32_t r = first; r < rows; ++r)
        if (isPositiveCell(sheet, r, column)) return r;
    return rows;
}
}  // namespace

int32_t findFirstPositiveRow(const KySpreadsheetAsset& sheet, int32_t column) { return scanFrom(sheet, column, 0); }

int32_t findNextPositiveRow(const KySpreadsheetAsset& sheet, int32_t column, int32_t row) {
    if (row < 0) return sheet.getRowCount();
    return scanFrom(sheet, column, row + 1);
}
