#pragma once
// A text chosen from one column of a spreadsheet asset, which stays loaded
// for the property's lifetime. Row 0 holds the column names and is not a
// choice; a sheet without a rows array (or without the asset) reports -1.
#include "KyStringEnumProperty.h"

class KyAsset;

class KySpreadsheetFieldProperty : public KyStringEnumProperty {
public:
    KySpreadsheetFieldProperty(const char* name, std::string& member, const char* sheetAssetName,
                               const char* columnName);
    ~KySpreadsheetFieldProperty() override;

    int32_t getChoiceCount() const override;
    // The cell of the column in row index + 1; "" when it is missing or not text.
    std::string getChoice(int32_t index) const override;

    int32_t getColumnIndex() const { return m_column; }
    KyAsset* getSheet() const { return m_sheet; }

private:
    KyAsset* m_sheet = nullptr;
    int32_t m_column = -1;
};
