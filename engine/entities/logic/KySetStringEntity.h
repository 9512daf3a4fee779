#pragma once
// Pushes a constant from data into whatever setter it is wired to: "Trigger"
// fires "Set" with fresh params holding only "Value" (a string). A text too
// long for the params is dropped, leaving them empty.
#include "KyScriptEntity.h"

#include <string>

class KySetStringEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KySetStringEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);

    std::string m_value;
};
