#pragma once
// A text variable of the script graph: "Set" and "Clear" change it, "Get"
// answers it (the answer points at this entity's text, valid until the next
// change or the entity's end), and every change fires "OnChanged" with
// empty params.
#include "KyScriptEntity.h"

#include <string>

class KyStringEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyStringEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Stores and announces the text when it differs by content.
    void setValue(const char* text);
    const std::string& getValue() const { return m_value; }

private:
    KyRetVal onSet(const KyParams& params);
    KyRetVal onClear(const KyParams& params);
    KyRetVal onGet(const KyParams& params);

    std::string m_value;
};
