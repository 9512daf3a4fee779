#pragma once
// Writes a KyJsonContainer as JSON text: object members sorted by name, floats
// with 7 significant digits in the "C" locale, binary values as
// {"Base64" : "..."}. The default layout breaks lines and indents with tabs;
// compact output (web-service bodies) has no breaks.
#include <string>

class KyJsonContainer;

class KyJsonWriter {
public:
    // Kept between jobs; false after construction.
    void configCompact(bool compact) { m_compact = compact; }

    // Replaces the contents of `out` with the text of the value.
    void saveToString(const KyJsonContainer& container, std::string& out);
    // Writes a UTF-8 byte-order mark and the text through KyFile; true when the
    // file could be opened and every byte was written.
    bool saveToFile(const KyJsonContainer& container, const std::string& path);

private:
    void writeBreak();
    void writeValue(const KyJsonContainer& value);
    void writeString(const char* text);

    bool m_compact = false;
    std::string* m_output = nullptr;
    std::string m_indent;
};
