/*
 * Relays script strings to the UI's text macros through a shared pair of callbacks, so this layer
 * needs no link to the UI. Both inputs end in the same setMacro call and differ only in whether
 * the text is looked up first.
 */
#include "KySetFontMacroEntity.h"

#include "KyStringProperty.h"

#include <new>

const KyTypeRecord KySetFontMacroEntity::kTypeRecord{"KySetFontMacroEntity", &KyEntity::kTypeRecord};

KyEntity* KySetFontMacroEntity::create(const char*) { return new (std::nothrow) KySetFontMacroEntity(); }

// One instance serves all entities of this class. It is built on the first call, so callbacks can
// be installed even from another file's static initialiser.
KySetFontMacroEntity::Services& KySetFontMacroEntity::services() {
    static Services s;
    return s;
}

KySetFontMacroEntity::KySetFontMacroEntity() : KyScriptEntity(150) {
    getProperties().add(new KyStringProperty("Macro Name", m_macroName));
    addInput("SetStringID", KyRetVal::kNone, KyParamDecl(1, KyParams::kString), &KySetFontMacroEntity::onSetStringID);
    addInput("SetRawText", KyRetVal::kNone, KyParamDecl(1, KyParams::kString), &KySetFontMacroEntity::onSetRawText);
}

KyRetVal KySetFontMacroEntity::onSetStringID(const KyParams& params) {
    if (m_macroName.empty()) return KyRetVal::none();
    KyParams::KyAccessor in(params);
    const char* id = in.getString();
    const Services& s = services();
    // Without a lookup callback, the id "TITLE" becomes "@TITLE". The local string keeps the text
    // alive through the setMacro call.
    const std::string text = s.getString ? s.getString(id) : std::string("@") + id;
    if (s.setMacro) s.setMacro(m_macroName.c_str(), text.c_str());
    return KyRetVal::none();
}

KyRetVal KySetFontMacroEntity::onSetRawText(const KyParams& params) {
    if (m_macroName.empty()) return KyRetVal::none();
    KyParams::KyAccessor in(params);
    const char* text = in.getString();
    if (services().setMacro) services().setMacro(m_macroName.c_str(), text);
    return KyRetVal::none();
}
