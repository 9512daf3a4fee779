#pragma once
// Scans of one column of a spreadsheet for rows whose cell is positive (the
// "Events" sheet's "EXP" column, visited by the achievement checks). Rows
// are data rows: data row i is sheet row i + 1, the header is never tested.
// A cell is positive when it is an int above 0, a float in [1, 2^31) or an
// int64 whose low 32 bits, as a signed int, are above 0. Both scans answer
// the sheet's row count when no row qualifies.
#include <cstdint>

class KySpreadsheetAsset;

int32_t findFirstPositiveRow(const KySpreadsheetAsset& sheet, int32_t column);
// From row + 1 upwards; a negative row tests nothing.
int32_t findNextPositiveRow(const KySpreadsheetAsset& sheet, int32_t column, int32_t row);
