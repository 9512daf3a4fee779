#pragma once
// Expands the text macros written between "[[" and "]]".
#include <string>

class KyFontMacroHandler {
public:
    virtual ~KyFontMacroHandler() = default;
    // True when the name is recognised; the expansion is then appended to out.
    virtual bool expand(const char* name, std::string& out) = 0;
};
