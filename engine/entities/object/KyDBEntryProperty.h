#pragma once
// A text chosen from the entry names of a database asset, which stays loaded
// for the property's lifetime. Without the asset there are no choices.
#include "KyStringEnumProperty.h"

class KyAsset;

class KyDBEntryProperty : public KyStringEnumProperty {
public:
    KyDBEntryProperty(const char* name, std::string& member, const char* dbAssetName);
    ~KyDBEntryProperty() override;

    int32_t getChoiceCount() const override;
    std::string getChoice(int32_t index) const override;

    KyAsset* getDB() const { return m_db; }

private:
    KyAsset* m_db = nullptr;
};
