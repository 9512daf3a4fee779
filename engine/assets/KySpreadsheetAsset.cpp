/*
 * Turns tab-separated spreadsheet text into a baked table of typed cells and answers lookups on
 * the loaded result. At bake time the source text goes through buildRows, which types the pieces
 * with parseNumber, and the rows are written as one fast container that load takes back. Lookups
 * scan it from the top: a column name is resolved to an index first, and the answer counts data
 * rows from 0 below the header. copyRows and readSheet rebuild the rows as a JSON document.
 */
#include "KySpreadsheetAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyFastContainerWriter.h"
#include "KyFileUtil.h"
#include "KyJsonContainer.h"
#include "KyStringUtil.h"

#include <cstdio>
#include <cstring>
#include <vector>

const KyTypeRecord KySpreadsheetAsset::kTypeRecord{"KySpreadsheetAsset", &KyAsset::kTypeRecord};

namespace {
const char kBeginExport[] = "<-- begin export -->";
const char kEndExport[] = "<-- end export -->";

bool beginsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

bool onlyTabs(const std::string& line) { return line.find_first_not_of('\t') == std::string::npos; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Walks the piece with one index through sign, whole part, fraction and exponent, and accepts it
// only when the index reaches the end. No digit may follow a leading 0, so "007" stops at index 1,
// fails and is kept by buildRows as text, zeros included. The cell is written only on success.
bool KySpreadsheetAsset::parseNumber(const std::string& piece, KyJsonContainer& cell) {
    const size_t n = piece.size();
    size_t i = 0;
    if (i < n && piece[i] == '-') ++i;
    if (i >= n) return false;
    if (piece[i] == '0') ++i;
    else if (piece[i] >= '1' && piece[i] <= '9') {
        while (i < n && isDigit(piece[i])) ++i;
    } else return false;
    // A point or an exponent makes the value a float even when it is whole: "1e3" is stored as
    // 1000.0 and "12." as 12.0.
    bool integer = true;
    if (i < n && piece[i] == '.') {
        integer = false;
        ++i;
        while (i < n && isDigit(piece[i])) ++i;
    }
    if (i < n && (piece[i] == 'e' || piece[i] == 'E')) {
        integer = false;
        ++i;
        if (i < n && (piece[i] == '+' || piece[i] == '-')) ++i;
        while (i < n && isDigit(piece[i])) ++i;
    }
    if (i != n) return false;
    if (integer) {
        // Accumulates in 64 bits; digits beyond that range wrap as unsigned
        // arithmetic does rather than invoking overflow.
        uint64_t v = 0;
        for (size_t k = piece[0] == '-' ? 1 : 0; k < n; ++k) v = v * 10u + uint64_t(piece[k] - '0');
        // Negating in unsigned arithmetic gives the right bits: for "-5", v is 5 and 0 - 5 wraps
        // to the pattern of -5. The narrower type is taken when it fits, so 2147483647 becomes an
        // int and 2147483648 an int64.
        const int64_t value = piece[0] == '-' ? int64_t(0 - v) : int64_t(v);
        if (value >= INT32_MIN && value <= INT32_MAX) cell.putValue(int(value));
        else cell.putValue(value);
        return true;
    }
    float f = 0.0f;
    if (std::sscanf(piece.c_str(), "%g", &f) != 1) return false;
    cell.putValue(f);
    return true;
}

void KySpreadsheetAsset::buildRows(const std::string& source, KyJsonContainer& rows) {
    rows.clear();
    std::string text = source;
    // A carriage return left over from CRLF line ends would stick to the last piece of a row,
    // turning "12" into text and spoiling header matches.
    KyStringUtil::replace(text, "\r", "");
    std::vector<std::string> lines;
    KyStringUtil::split(text, '\n', lines);
    // Without a begin marker in the text, export starts at the first line. Sections may repeat,
    // because a later begin marker turns export on again.
    bool exporting = text.find(kBeginExport) == std::string::npos;
    std::vector<std::string> pieces;
    for (const std::string& line : lines) {
        if (!exporting) {
            if (beginsWith(line, kBeginExport)) exporting = true;
            continue;
        }
        if (beginsWith(line, kEndExport)) {
            exporting = false;
            continue;
        }
        if (onlyTabs(line)) continue;
        KyJsonContainer& row = rows.append();
        pieces.clear();
        KyStringUtil::split(line, '\t', pieces);
        for (const std::string& piece : pieces) {
            // The cell is appended before the empty check, so an empty piece leaves a null cell
            // and later pieces keep their column.
            KyJsonContainer& cell = row.append();
            if (piece.empty()) continue;
            if (!parseNumber(piece, cell)) cell.putValue(piece);
        }
    }
    if (rows.getType() != KyJsonContainer::kArray || rows.size() == 0) return;
    KyJsonContainer& header = rows[0];
    // c advances only when the column stays, since a removal shifts the next column into its
    // place: with headers id, #note, hp, removing index 1 puts hp at index 1, which is tested
    // next. Rows too short to have the column are left alone.
    for (int c = 0; c < header.size();) {
        const KyJsonContainer& h = header[c];
        if (h.getType() == KyJsonContainer::kString && !h.asString().empty() && h.asString()[0] == '#') {
            for (int r = 0; r < rows.size(); ++r)
                if (c < rows[r].size()) rows[r].removeElement(c);
        } else {
            ++c;
        }
    }
}

bool KySpreadsheetAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    std::string path;
    KyArray<uint8_t> bytes;
    if (!KyAssetSourceDB::getSourcePath(assetData["File"].asString(), path) || !KyFileUtil::loadFile(path, bytes))
        return false;
    KyJsonContainer rows;
    buildRows(std::string(reinterpret_cast<const char*>(bytes.data()), size_t(bytes.size())), rows);
    return KyFastContainerWriter::write(rows, params.writer);
}

bool KySpreadsheetAsset::load(KyBinaryDataReader& reader) {
    const int32_t n = int32_t(reader.remaining());
    const bool ok = m_data.load(reader.getData() + reader.getOffset(), n);
    reader.skip(n);
    return ok;
}

void KySpreadsheetAsset::unload() { m_data = KyFastContainerData(); }

int KySpreadsheetAsset::getRowCount() const {
    const KyFastContainer root = getRoot();
    return root.getType() == KyJsonContainer::kArray ? root.size() - 1 : -1;
}

// Here row 0 is the header, so the find methods pass a data row plus one. The column check lets
// the -1 of an unknown column name read as null.
KyFastContainer KySpreadsheetAsset::cell(int row, int column) const {
    const KyFastContainer r = getRoot()[row];
    if (column < 0 || column >= r.size()) return KyFastContainer::null;
    return r[column];
}

int KySpreadsheetAsset::getColumnIndex(const char* name) const {
    const KyFastContainer root = getRoot();
    if (root.getType() != KyJsonContainer::kArray || root.size() < 1) return -1;
    const KyFastContainer header = root[0];
    for (int i = 0; i < header.size(); ++i) {
        const KyFastContainer h = header[i];
        const char* text = h.getType() == KyJsonContainer::kString ? h.asCString() : "";
        if (std::strcmp(text, name) == 0) return i;
    }
    return -1;
}

int KySpreadsheetAsset::findRow(const char* column, const std::string& value) const {
    return findRowIndex(getColumnIndex(column), value);
}

int KySpreadsheetAsset::findRowInt(const char* column, int value) const {
    return findRowIndexInt(getColumnIndex(column), value);
}

// A root that is not an array gives a count of -1, so the loop is skipped and -1 is returned. A
// cell that is not a string compares as empty text, so an empty value finds the first such row.
// Comparing lengths first keeps memcmp within both texts.
int KySpreadsheetAsset::findRowIndex(int column, const std::string& value) const {
    const int rows = getRowCount();
    for (int i = 0; i < rows; ++i) {
        const KyFastContainer c = cell(i + 1, column);
        const char* text = c.getType() == KyJsonContainer::kString ? c.asCString() : "";
        if (std::strlen(text) == value.size() && std::memcmp(text, value.data(), value.size()) == 0) return i;
    }
    return rows;
}

int KySpreadsheetAsset::findRowIndexStr(int column, const char* value) const {
    return findRowIndex(column, std::string(value ? value : ""));
}

// A null or text cell counts as 0 here, so a search for 0 can stop at a row whose cell is empty.
int KySpreadsheetAsset::findRowIndexInt(int column, int value) const {
    const int rows = getRowCount();
    for (int i = 0; i < rows; ++i) {
        const KyFastContainer c = cell(i + 1, column);
        int v = 0;
        const uint32_t t = c.getType();
        if (t == KyJsonContainer::kInt || t == KyJsonContainer::kInt64 || t == KyJsonContainer::kFloat) c.getValue(v);
        if (v == value) return i;
    }
    return rows;
}

void KySpreadsheetAsset::copyRows(KyJsonContainer& rows) const {
    rows.clear();
    const KyFastContainer root = getRoot();
    if (root.getType() != KyJsonContainer::kArray) return;
    for (int r = 0; r < root.size(); ++r) {
        const KyFastContainer row = root[r];
        KyJsonContainer& out = rows.append();
        for (int c = 0; c < row.size(); ++c) {
            const KyFastContainer cell = row[c];
            KyJsonContainer& value = out.append();
            switch (cell.getType()) {
                case KyJsonContainer::kInt: {
                    int v = 0;
                    cell.getValue(v);
                    value.putValue(v);
                    break;
                }
                case KyJsonContainer::kInt64: {
                    int64_t v = 0;
                    cell.getValue(v);
                    value.putValue(v);
                    break;
                }
                case KyJsonContainer::kFloat: {
                    float v = 0.0f;
                    cell.getValue(v);
                    value.putValue(v);
                    break;
                }
                case KyJsonContainer::kString: value.putValue(cell.asCString()); break;
                default: break;  // the bake writes no other kind of cell
            }
        }
        // A row of no cells stays an empty array, as in the baked table.
        if (row.size() == 0) out.makeArray();
    }
}

bool KySpreadsheetAsset::readSheet(const char* name, KyJsonContainer& rows) {
    rows.clear();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || !factory->doesAssetExist<KySpreadsheetAsset>(name)) return false;
    KySpreadsheetAsset* sheet = factory->createAsset<KySpreadsheetAsset>(name);
    if (!sheet) return false;
    sheet->copyRows(rows);
    // The rows are copied before the asset is given back, since the release may unload the table
    // they come from.
    factory->releaseAsset(sheet);
    return true;
}

void KySpreadsheetAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    KyJsonContainer& file = schema["Properties"].append();
    file["Type"].putValue("File");
    file["Name"].putValue("File");
    file["Extension"].putValue("tsv");
    file["DefaultPath"].putValue("Data/Spreadsheets");
    file["ToolTip"].putValue("");
}
