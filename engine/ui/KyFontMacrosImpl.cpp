/*
 * Stores text macros by name hash and expands them for the text renderer. init registers the
 * object as a macro handler and sets the version macro; release undoes the registration and
 * empties the table. Setting a macro overwrites its text, so later expansions see the new value.
 */
#include "KyFontMacrosImpl.h"

#include "KyAssetFactory.h"
#include "KyDateTime.h"
#include "KyFontDraw.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyStringDB.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
void fontMacrosReplaceAll(std::string& text, const char* key, int value) {
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%02d", value);
    // The search resumes behind the inserted digits, so they are not scanned again.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + std::strlen(digits)))
        text.replace(at, std::strlen(key), digits);
}

// Lives at file scope so that getMacro can return a reference to it.
const std::string kFontMacrosEmpty;
}  // namespace

KyFontMacros* KyFontMacros::create() {
    s_instance = new KyFontMacrosImpl();
    return s_instance;
}

bool KyFontMacrosImpl::init() {
    if (KyGfxUtil* util = KyGfxUtil::instance()) {
        util->getFontDraw().addMacroHandler(this);
        m_registered = true;
    }
    std::string version;
    if (const KyAssetFactory* factory = KyAssetFactory::instance()) version = factory->getMetaData()["Version"].asCString();
    KyDateTime date;
    getBuildDate(date);
    setMacro("APP_VERSION", expandVersion(version, date).c_str());
    return true;
}

void KyFontMacrosImpl::release() {
    // Removal is tried only if init found a renderer to register with.
    if (m_registered)
        if (KyGfxUtil* util = KyGfxUtil::instance()) util->getFontDraw().removeMacroHandler(this);
    m_registered = false;
    m_macros.clear();
}

std::string KyFontMacrosImpl::expandVersion(const std::string& version, const KyDateTime& date) {
    std::string text = version;
    // With year 2031, month 4 and day 9, "YY.MM.DD" becomes "31.04.09". Only digits are put in, so
    // one replacement cannot create a key for the next.
    fontMacrosReplaceAll(text, "YY", date.year % 100);
    fontMacrosReplaceAll(text, "MM", date.month);
    fontMacrosReplaceAll(text, "DD", date.day);
    return text;
}

void KyFontMacrosImpl::setMacro(const char* name, const char* text) {
    m_macros[hashFnv32(name ? name : "")] = text ? text : "";
}

void KyFontMacrosImpl::setMacroFormat(const char* name, const char* format, ...) {
    char buffer[kMaxFormatted + 1];
    va_list args;
    // Leaves an empty text when the format is null. Longer results are cut at 1023 characters,
    // with the last byte kept for the terminator.
    buffer[0] = '\0';
    va_start(args, format);
    if (format) std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    setMacro(name, buffer);
}

const std::string& KyFontMacrosImpl::getMacro(const char* name) const {
    auto it = m_macros.find(hashFnv32(name ? name : ""));
    return it != m_macros.end() ? it->second : kFontMacrosEmpty;
}

bool KyFontMacrosImpl::expand(const char* name, std::string& out) {
    // Set macros come first, so one set under a full "STRING:" name wins over the string database.
    auto it = m_macros.find(hashFnv32(name));
    if (it != m_macros.end()) {
        out += it->second;
        return true;
    }
    if (std::strncmp(name, "STRING:", 7) == 0) {
        if (KyStringDB* strings = KyStringDB::instance()) {
            out += strings->getString(name + 7);
        } else {
            // Without a string database the id itself is shown: "STRING:OK" adds "@OK". The 7
            // skips the prefix.
            out += '@';
            out += name + 7;
        }
        return true;
    }
    return false;
}
