// libs: ky_assets
// Exported spreadsheet text: any bytes become rows (or none), the rows bake
// and load as a table, and every lookup over it stays within its rows. Read
// as the "Reverbs" sheet, every data row becomes one audio reverb preset.
#include "KyAudio.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyJsonContainer.h"
#include "KySpreadsheetAsset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyJsonContainer rows;
    KySpreadsheetAsset::buildRows(std::string(reinterpret_cast<const char*>(data), size), rows);
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    if (!KyFastContainerWriter::write(rows, writer)) std::abort();
    KySpreadsheetAsset sheet;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    if (!sheet.load(reader)) std::abort();
    const int count = sheet.getRowCount();
    const KyFastContainer header = sheet.getRoot()[0];
    for (int c = 0; c < header.size() && c < 8; ++c) {
        const int text = sheet.findRowIndex(c, "x");
        const int number = sheet.findRowIndexInt(c, 1);
        if (text < 0 || text > count || number < 0 || number > count) std::abort();
    }
    std::vector<KyAudio::ReverbPreset> presets;
    KyAudio::readPresets(sheet.getRoot(), presets);
    if (int(presets.size()) != (count > 0 ? count : 0)) std::abort();
    return 0;
}
