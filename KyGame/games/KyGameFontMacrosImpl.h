#pragma once
// The game's text macros by the FNV-1a hash of their names. Numbers with
// thousands separators are grouped in threes with ","; "localised" texts are
// the string database's text of an id. Every expansion is built in a string
// of its own length.
#include "KyFontMacroHandler.h"
#include "KyGameFontMacros.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class KyGameFontMacrosImpl final : public KyGameFontMacros, public KyFontMacroHandler {
public:
    using Expander = void (*)(std::string& out);

    KyGameFontMacrosImpl();
    ~KyGameFontMacrosImpl() override;

    // Adds the handler to the font drawer (when there is one) and registers
    // every macro. True.
    bool init() override;
    void release() override;

    // A name registered again replaces its function.
    void addMacro(const char* name, Expander expand);
    // Appends the expansion of a known name and answers true; false for a
    // name left to the other handlers.
    bool handleMacro(const char* name, std::string& out);
    bool expand(const char* name, std::string& out) override { return handleMacro(name, out); }

    // "1,234,567"; "-1,234" for negatives.
    static std::string groupDigits(int64_t value);
    // Appends the UTF-8 of a code point below U+10000.
    static void appendCodePoint(std::string& out, uint32_t code);
    static constexpr uint32_t kEarnedStar = 0xE010;
    static constexpr uint32_t kEmptyStar = 0xE011;

private:
    std::unordered_map<uint32_t, Expander> m_macros;
    bool m_registered = false;
};
