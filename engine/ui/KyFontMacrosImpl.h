#pragma once
// The engine's text-macro handler: the text macros by the FNV-1a hash of
// their names, then "STRING:" + id through the string database. Registered
// with the text renderer from init to release.
#include "KyFontMacroHandler.h"
#include "KyFontMacros.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct KyDateTime;

class KyFontMacrosImpl final : public KyFontMacros, public KyFontMacroHandler {
public:
    static constexpr int kMaxFormatted = 1023;

    // Registers the handler with the text renderer (when there is one) and
    // sets "APP_VERSION". True.
    bool init() override;
    void release() override;

    void setMacro(const char* name, const char* text) override;
    void setMacroFormat(const char* name, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    const std::string& getMacro(const char* name) const override;

    bool expand(const char* name, std::string& out) override;

    // The version text with every "YY" replaced by the year modulo 100, then
    // every "MM" by the month and every "DD" by the day, each "%02d".
    static std::string expandVersion(const std::string& version, const KyDateTime& date);

private:
    std::unordered_map<uint32_t, std::string> m_macros;
    bool m_registered = false;
};
