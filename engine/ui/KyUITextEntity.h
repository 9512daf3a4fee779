#pragma once
// A localised UI text: the string database's text of "String ID" ("@" and
// the id for an id the table does not hold). The plug "SetStringID"
// (string) changes the id; the next draw shows the new text.
#include "KyUITextBaseEntity.h"

#include <string>

class KyUITextEntity : public KyUITextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUITextEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Empty without a string database.
    const char* getText() override;
    const std::string& getStringID() const { return m_stringID; }

private:
    std::string m_stringID;
};
