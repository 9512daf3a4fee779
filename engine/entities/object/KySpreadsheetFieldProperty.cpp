/*
 * Offers the text cells of one spreadsheet column as choices. The constructor acquires the sheet
 * and finds the column by its header text; the choice methods then read the rows through the asset
 * service on each call, and the destructor releases the sheet.
 */
#include "KySpreadsheetFieldProperty.h"

#include "KyAssetServiceIF.h"
#include "KyJsonContainer.h"

#include <cstring>

namespace {
// Yields the null container without a sheet or service, so callers need only check the value's
// type.
KyFastContainer rowsOf(const KyAsset* sheet) {
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    return sheet && service ? service->getSpreadsheetRows(sheet) : KyFastContainer::null;
}
}  // namespace

KySpreadsheetFieldProperty::KySpreadsheetFieldProperty(const char* name, std::string& member,
                                                       const char* sheetAssetName, const char* columnName)
    : KyStringEnumProperty(name, member) {
    if (KyAssetServiceIF* service = KyAssetServiceIF::instance())
        m_sheet = service->createAsset(KyAssetServiceIF::kSpreadsheetAssetType, sheetAssetName, 0);
    const KyFastContainer header = rowsOf(m_sheet)[0];
    // The first matching header cell wins; without a match m_column stays -1.
    for (int32_t i = 0; i < header.size(); ++i) {
        const KyFastContainer cell = header[i];
        if (cell.getType() == KyJsonContainer::kString && std::strcmp(cell.asCString(), columnName) == 0) {
            m_column = i;
            break;
        }
    }
}

KySpreadsheetFieldProperty::~KySpreadsheetFieldProperty() {
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    if (m_sheet && service) service->releaseAsset(m_sheet);
}

int32_t KySpreadsheetFieldProperty::getChoiceCount() const {
    const KyFastContainer rows = rowsOf(m_sheet);
    // The header row is not counted: five rows give four choices, and getChoice(0) reads row 1.
    return rows.getType() == KyJsonContainer::kArray ? rows.size() - 1 : -1;
}

std::string KySpreadsheetFieldProperty::getChoice(int32_t index) const {
    const KyFastContainer cell = rowsOf(m_sheet)[index + 1][m_column];
    return cell.getType() == KyJsonContainer::kString ? cell.asCString() : "";
}
