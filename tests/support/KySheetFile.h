#pragma once
// A tab-separated spreadsheet file read into rows as the spreadsheet bake
// reads it (row 0 the header; cells null, int, int64, float or string). A
// file that cannot be read fails the calling test and gives null rows.
#include "KyReadRest.h"
#include "KyJsonContainer.h"
#include "KySpreadsheetAsset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

inline KyJsonContainer kyReadSheetFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    const std::string text = kyReadRest(in);
    KyJsonContainer rows;
    KySpreadsheetAsset::buildRows(text, rows);
    return rows;
}
