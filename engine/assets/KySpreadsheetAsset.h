#pragma once
// A game table exported from a spreadsheet as tab-separated text. The bake
// turns the text into one baked container holding an array of rows (row 0 the
// column names, then the data rows), each an array of typed cells: null for
// an empty piece, int, int64, float or string. Columns whose header begins
// with '#' are comments and are dropped. Load keeps the container and reads
// it in place; lookups walk the rows without building an index.
#include "KyArray.h"
#include "KyAsset.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"

#include <string>

class KyBinaryDataWriter;
class KyJsonContainer;
struct KyAssetBakeParams;

class KySpreadsheetAsset : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 7;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    KyFastContainer getRoot() const { return m_data.getRoot(); }
    // Data rows (the header excluded); -1 when the root is not an array.
    int getRowCount() const;
    // First header cell equal to name (a non-string cell reads as ""); -1 when none.
    int getColumnIndex(const char* name) const;
    // Find operations answer the first matching data row, the row count when
    // none matches and -1 when the root is not an array.
    int findRow(const char* column, const std::string& value) const;
    int findRowInt(const char* column, int value) const;
    int findRowIndex(int column, const std::string& value) const;
    int findRowIndexStr(int column, const char* value) const;
    int findRowIndexInt(int column, int value) const;

    // The rows as a document, for readers that keep what they read at load:
    // every row an array of its cells (null, int, int64, float or string);
    // null for an empty or unloaded table.
    void copyRows(KyJsonContainer& rows) const;
    // Copies the rows of the spreadsheet asset of that name; false (and null
    // rows) when there is no factory or no such asset.
    static bool readSheet(const char* name, KyJsonContainer& rows);

    static KyAsset* create() { return new KySpreadsheetAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);
    // The rows of a text as the bake builds them (null when no row).
    static void buildRows(const std::string& text, KyJsonContainer& rows);
    // Accepts one whole JSON-style number (no leading '+', '.' or zeros) and
    // stores it as int, int64 or float in cell.
    static bool parseNumber(const std::string& piece, KyJsonContainer& cell);

private:
    KyFastContainer cell(int row, int column) const;

    KyFastContainerData m_data;
};
