#pragma once
// Helpers of the fuzz targets whose input holds spreadsheet text: the text
// read as the game reads a sheet, and an input split into its parts.
#include "KyArray.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyJsonContainer.h"
#include "KySpreadsheetAsset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A sheet's text as the game reads it: baked as the spreadsheet bake bakes
// it, loaded into a spreadsheet asset and its rows copied out.
inline KyJsonContainer sheetRows(const std::string& text) {
    KyJsonContainer built, rows;
    KySpreadsheetAsset::buildRows(text, built);
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    if (!KyFastContainerWriter::write(built, writer)) return rows;
    KySpreadsheetAsset sheet;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    if (sheet.load(reader)) sheet.copyRows(rows);
    return rows;
}

// The input's parts: the pieces between lines that hold only "%%".
inline std::vector<std::string> splitParts(const std::string& text) {
    std::vector<std::string> parts(1);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line == "%%" || line == "%%\r") parts.emplace_back();
        else parts.back() += line + (end < text.size() ? "\n" : "");
        start = end + 1;
    }
    return parts;
}
