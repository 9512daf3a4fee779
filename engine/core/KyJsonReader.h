#pragma once
// Reads the relaxed JSON dialect (comments, trailing commas, hexadecimal and
// 64-bit integers, {"Base64": "..."} binary values) into a KyJsonContainer.
// Each failure appends one message of at most 255 characters and "\n" to the
// error text; most messages quote the rest of the input where parsing stopped.
// Text may come from outside (web service, downloaded projects): nesting is
// limited to kMaxDepth levels and numbers never depend on the process locale.
#include <string>

class KyJsonContainer;

class KyJsonReader {
public:
    static constexpr int kMaxDepth = 256;

    // Reads the whole file through KyFile, skips a UTF-8 byte-order mark,
    // then parses. An unopenable file leaves the container untouched.
    bool loadFromFile(KyJsonContainer& container, const std::string& path);
    // Parses one value from zero-terminated text; on failure the container
    // is null. The std::string form ends at its first zero byte.
    bool loadFromString(KyJsonContainer& container, const char* text);
    bool loadFromString(KyJsonContainer& container, const std::string& text) {
        return loadFromString(container, text.c_str());
    }

    const std::string& getErrorText() const { return m_errorText; }

private:
    bool report(const char* pattern, const char* argument);
    void skipWhitespace();
    bool readValue(KyJsonContainer& value, int depth);
    bool readString(std::string& out);
    bool readNumber(KyJsonContainer& value);
    bool readArray(KyJsonContainer& value, int depth);
    bool readObject(KyJsonContainer& value, int depth);

    const char* m_cursor = nullptr;
    std::string m_errorText;
};
