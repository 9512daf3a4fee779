#pragma once
// Sets the text of the UI text macro named by "Macro Name": "SetRawText"
// to the string it is given, "SetStringID" to the localised text of the
// string id it is given (a missing or non-string value reads as ""). An
// empty "Macro Name" changes nothing. The macro belongs to the text-macro
// service and outlives the entity.
#include "KyScriptEntity.h"

#include <string>

class KySetFontMacroEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    // Installed by the UI layer, which sits above this one. Without
    // setMacro nothing is stored; without getString every id is missing,
    // which reads as "@" followed by the id.
    struct Services {
        void (*setMacro)(const char* name, const char* text) = nullptr;
        std::string (*getString)(const char* stringId) = nullptr;
    };
    static Services& services();

    KySetFontMacroEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onSetStringID(const KyParams& params);
    KyRetVal onSetRawText(const KyParams& params);

    std::string m_macroName;
};
