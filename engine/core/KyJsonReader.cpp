#include "KyJsonReader.h"

#include "KyArray.h"
#include "KyBase64.h"
#include "KyFile.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyUtf8.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unordered_set>

namespace {

#if defined(__SSE2__)
// Block scans read whole aligned 16-byte blocks, which may run past the
// terminating zero but never into another page; the sanitizers would call
// those bytes out of bounds, so they do not look inside these scans.
#define KY_JSON_BLOCK_SCAN __attribute__((no_sanitize("address", "thread")))

// Bits of the bytes of the aligned block at `base` equal to one of a, b, c.
inline KY_JSON_BLOCK_SCAN uint32_t blockMatches(const char* base, __m128i a, __m128i b, __m128i c) {
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(base));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)), _mm_cmpeq_epi8(v, c));
    return uint32_t(_mm_movemask_epi8(hit));
}

// The first '"', '\\' or zero byte at or after p.
inline KY_JSON_BLOCK_SCAN const char* findStringStop(const char* p) {
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), zero = _mm_setzero_si128();
    const char* base = reinterpret_cast<const char*>(uintptr_t(p) & ~uintptr_t(15));
    uint32_t mask = blockMatches(base, quote, backslash, zero) & (0xffffu << (p - base));
    while (!mask) {
        base += 16;
        mask = blockMatches(base, quote, backslash, zero);
    }
    return base + __builtin_ctz(mask);
}

// Bits of the bytes of the aligned block at `base` that are a space, tab,
// line feed or carriage return.
inline KY_JSON_BLOCK_SCAN uint32_t blankBytes(const char* base) {
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(base));
    const __m128i spaceOrTab = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
    const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    return uint32_t(_mm_movemask_epi8(_mm_or_si128(spaceOrTab, lineEnd)));
}

// The first byte at or after p that is not a space, tab, line feed or
// carriage return (the zero byte ends every run).
inline KY_JSON_BLOCK_SCAN const char* skipBlanks(const char* p) {
    const char* base = reinterpret_cast<const char*>(uintptr_t(p) & ~uintptr_t(15));
    uint32_t other = ~blankBytes(base) & (0xffffu << (p - base)) & 0xffffu;
    while (!other) {
        base += 16;
        other = ~blankBytes(base) & 0xffffu;
    }
    return base + __builtin_ctz(other);
}
#else
inline const char* findStringStop(const char* p) {
    while (*p && *p != '"' && *p != '\\') ++p;
    return p;
}

inline const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    return p;
}
#endif

inline bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '+' || c == '-' ||
           c == '.' || c == 'x';
}

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Scans the longest float prefix of a terminated token as the C library's
// "%g" does in the "C" locale. False when no number starts the token.
bool scanFloat(const char* token, const char* end, float& out) {
    const char* p = token;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p < end && (*p == '-' || *p == '+')) return false;  // from_chars would take a second sign
    float magnitude = 0.0f;
    std::from_chars_result r;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        if (end - p > 2 && (p[2] == '-' || p[2] == '+')) {
            out = negative ? -0.0f : 0.0f;  // "0x" followed by no hexadecimal digit
            return true;
        }
        r = std::from_chars(p + 2, end, magnitude, std::chars_format::hex);
        if (r.ec == std::errc::invalid_argument) {  // "0x" with no digits reads as 0
            out = negative ? -0.0f : 0.0f;
            return true;
        }
    } else {
        r = std::from_chars(p, end, magnitude, std::chars_format::general);
    }
    if (r.ec == std::errc::invalid_argument) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the C library does.
        double wide = 0.0;
        auto rd = std::from_chars(p, end, wide, std::chars_format::general);
        if (rd.ec == std::errc()) {
            magnitude = float(wide);
        } else {
            const char* e = p;
            while (e < end && *e != 'e' && *e != 'E') ++e;
            bool tiny = e + 1 < end && e[1] == '-';
            magnitude = tiny ? 0.0f : __builtin_inff();
        }
    }
    out = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

bool KyJsonReader::report(const char* pattern, const char* argument) {
    // The argument is often the whole rest of the document: keep only what
    // can show in the 255 characters of the message.
    char excerpt[256];
    size_t n = 0;
    if (argument) {
        while (n < sizeof(excerpt) - 1 && argument[n]) {
            excerpt[n] = argument[n];
            ++n;
        }
    }
    excerpt[n] = 0;
    char message[256];
    std::snprintf(message, sizeof(message), pattern, excerpt);
    m_errorText += message;
    m_errorText += '\n';
    return false;
}

bool KyJsonReader::loadFromFile(KyJsonContainer& container, const std::string& path) {
    m_errorText.clear();
    KyFile* file = KyFile::instance();
    KyFileHandle* handle = file ? file->open(path, KyFile::kModeRead) : nullptr;
    if (!handle) return report("Unable to open for reading: %s", path.c_str());
    const int32_t size = file->size(handle);
    KyArray<char> text;
    text.resize((size > 0 ? size : 0) + 1);
    const int32_t got = size > 0 ? file->read(handle, text.data(), size) : 0;
    file->close(handle);
    text[got > 0 ? got : 0] = 0;
    if (size < 0 || got != size) {
        container.clear();
        return report("Unable to read: %s", path.c_str());
    }
    const char* start = text.data();
    if (got >= 3 && uint8_t(start[0]) == 0xEF && uint8_t(start[1]) == 0xBB && uint8_t(start[2]) == 0xBF) start += 3;
    return loadFromString(container, start);
}

bool KyJsonReader::loadFromString(KyJsonContainer& container, const char* text) {
    m_errorText.clear();
    m_cursor = text ? text : "";
    container.clear();
    if (!readValue(container, 0)) {
        container.clear();
        return false;
    }
    skipWhitespace();
    if (*m_cursor) {
        container.clear();
        return report("Expecting end of document: %s", m_cursor);
    }
    return true;
}

void KyJsonReader::skipWhitespace() {
    for (;;) {
        const char c = *m_cursor;
        if (c == 0) return;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            const char next = m_cursor[1];
            m_cursor += 1;
            if (next == ' ' || next == '\t' || next == '\n' || next == '\r') m_cursor = skipBlanks(m_cursor + 1);
        } else if (c == '/') {
            const char next = m_cursor[1];
            if (next == '*') {
                const char* close = std::strstr(m_cursor + 1, "*/");
                if (!close) {
                    report("End of C-style comment not found: %s", m_cursor + 1);
                    ++m_cursor;  // rests on the "*", which then fails as a token
                    return;
                }
                m_cursor = close + 2;
            } else if (next == '/') {
                m_cursor += 2;
                while (*m_cursor && *m_cursor != '\r' && *m_cursor != '\n') ++m_cursor;
                if (*m_cursor) ++m_cursor;
            } else {
                report("Invalid comment: %s", m_cursor + 1);
                ++m_cursor;
            }
        } else {
            return;
        }
    }
}

bool KyJsonReader::readValue(KyJsonContainer& value, int depth) {
    skipWhitespace();
    const char c = *m_cursor;
    switch (c) {
    case 0: return true;
    case '"': {
        std::string text;
        if (!readString(text)) return false;
        value.putString(std::move(text));
        return true;
    }
    case '[': return readArray(value, depth + 1);
    case '{': return readObject(value, depth + 1);
    case 't':
        if (std::strncmp(m_cursor, "true", 4) != 0) return report("Invalid token: %s", m_cursor);
        m_cursor += 4;
        value.putValue(true);
        return true;
    case 'f':
        if (std::strncmp(m_cursor, "false", 5) != 0) return report("Invalid token: %s", m_cursor);
        m_cursor += 5;
        value.putValue(false);
        return true;
    case 'n':
        if (std::strncmp(m_cursor, "null", 4) != 0) return report("Invalid token: %s", m_cursor);
        m_cursor += 4;
        value.clear();
        return true;
    default:
        if (c == '-' || (c >= '0' && c <= '9')) return readNumber(value);
        return report("Invalid token: %s", m_cursor);
    }
}

bool KyJsonReader::readNumber(KyJsonContainer& value) {
    const char* start = m_cursor;
    const char* end = start + 1;
    while (isNumberChar(*end)) ++end;
    const bool hex = start[0] == '0' && start[1] == 'x';
    if (!hex) {
        for (const char* p = start + 1; p < end; ++p) {
            if (*p < '0' || *p > '9') {
                const size_t length = size_t(end - start);
                float f = 0.0f;
                if (length >= 256 || !scanFloat(start, end, f)) return report("Float parsing error: %s", start);
                m_cursor = end;
                value.putValue(f);
                return true;
            }
        }
    }
    // Integers wrap silently on overflow, as the stored data always has.
    uint64_t accumulator = 0;
    const char* p = start;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (hex) {
        for (p = start + 2; p < end; ++p) {
            const int d = hexDigit(*p);
            if (d < 0) break;
            accumulator = accumulator * 16 + uint64_t(d);
        }
    } else {
        for (; p < end; ++p) accumulator = accumulator * 10 + uint64_t(*p - '0');
    }
    if (negative) accumulator = 0 - accumulator;
    const int64_t result = int64_t(accumulator);
    m_cursor = end;
    if (result >= INT32_MIN && result <= INT32_MAX) value.putValue(int(result));
    else value.putValue(result);
    return true;
}

bool KyJsonReader::readString(std::string& out) {
    const char* open = m_cursor;
    // Most strings hold no escape: their text ends at the first quote.
    const char* stop = findStringStop(open + 1);
    if (*stop == '"') {
        out.assign(open + 1, size_t(stop - open - 1));
        m_cursor = stop + 1;
        return true;
    }
    // The closing quote is the first one preceded by an even run of
    // backslashes (each pair is one escaped backslash).
    const char* close = open + 1;
    for (;;) {
        const char* quote = close;
        while (*quote && *quote != '"') ++quote;
        if (!*quote) return report("String parsing error, trailing \" not found: %s", open + 1);
        size_t run = 0;
        while (quote - run > open + 1 && quote[-1 - std::ptrdiff_t(run)] == '\\') ++run;
        if ((run & 1) == 0) {
            close = quote;
            break;
        }
        close = quote + 1;
    }
    out.clear();
    out.reserve(size_t(close - open - 1));
    const char* p = open + 1;
    while (p < close) {
        const char* plain = p;
        while (plain < close && *plain != '\\') ++plain;
        out.append(p, size_t(plain - p));
        if (plain >= close) break;
        p = plain + 1;  // on the escaped character, which lies before the close
        switch (*p) {
        case '"': out.push_back('"'); break;
        case '/': out.push_back('/'); break;
        case '\\': out.push_back('\\'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            const char* digits = p + 1;
            uint32_t code = 0;
            for (int i = 0; i < 4; ++i) {
                const int d = digits + i < close ? hexDigit(digits[i]) : -1;
                if (d < 0) return report("String parsing error, invalid unicode escape sequence: %s", digits);
                code = code * 16 + uint32_t(d);
            }
            if (code == 0) return report("String parsing error, invalid unicode escape sequence: %s", digits);
            KyUtf8::appendUnicodeToUtf8String(code, out);
            p += 4;
            break;
        }
        default: return report("String parsing error, invalid escape sequence: %s", p);
        }
        ++p;
    }
    m_cursor = close + 1;
    return true;
}

bool KyJsonReader::readArray(KyJsonContainer& value, int depth) {
    if (depth > kMaxDepth) return report("Maximum nesting depth exceeded: %s", m_cursor);
    ++m_cursor;
    value.makeArray();
    KyJsonContainer::Array& elements = *value.getArray();
    skipWhitespace();
    if (*m_cursor == ']') {
        ++m_cursor;
        return true;
    }
    for (;;) {
        if (!readValue(elements.emplace_back(), depth)) return false;
        skipWhitespace();
        if (*m_cursor == ']') {
            ++m_cursor;
            return true;
        }
        if (*m_cursor != ',') return report("Array parsing error, expecting ']' or ',': %s", m_cursor);
        ++m_cursor;
        skipWhitespace();
        if (*m_cursor == ']') {
            ++m_cursor;
            return true;
        }
    }
}

bool KyJsonReader::readObject(KyJsonContainer& value, int depth) {
    if (depth > kMaxDepth) return report("Maximum nesting depth exceeded: %s", m_cursor);
    ++m_cursor;
    value.makeObject();
    KyJsonContainer::Object& members = *value.getObject();
    skipWhitespace();
    if (*m_cursor == '}') {
        ++m_cursor;
        return true;
    }
    std::string name;
    // Past this many members the slots are appended unordered and sorted once
    // at the end (a sorted insert would move half the slots each time); a set
    // of the hashes seen finds duplicates meanwhile. A failed read clears the
    // whole document, so only a finished object needs its order back.
    constexpr size_t kOrderedMembers = 64;
    std::unordered_set<uint64_t> seen;
    bool unordered = false;
    for (;;) {
        skipWhitespace();
        if (*m_cursor != '"') return report("Object parsing error, expecting '\"': %s", m_cursor);
        if (!readString(name)) return false;
        const uint64_t key = hashFnv64(name.c_str());
        KyJsonObject::value_type* entry;
        if (!unordered) {
            auto [it, inserted] = members.try_emplace(key);
            if (!inserted) return report("Duplicate object member: %s", name.c_str());
            entry = &*it;
            if (members.size() == kOrderedMembers) {
                unordered = true;
                seen.reserve(kOrderedMembers * 4);
                for (const auto& m : members) seen.insert(m.first);
            }
        } else {
            if (!seen.insert(key).second) return report("Duplicate object member: %s", name.c_str());
            entry = &members.appendUnordered(key);
        }
        entry->second.name = name;
        skipWhitespace();
        if (*m_cursor != ':') return report("Object parsing error, expecting ':': %s", m_cursor);
        ++m_cursor;
        if (!readValue(entry->second.value, depth)) return false;
        skipWhitespace();
        if (*m_cursor == '}') {
            ++m_cursor;
            break;
        }
        if (*m_cursor != ',') return report("Object parsing error, expecting '}' or ',': %s", m_cursor);
        ++m_cursor;
        skipWhitespace();
        if (*m_cursor == '}') {
            ++m_cursor;
            break;
        }
    }
    if (unordered) members.sortEntries();
    if (members.size() == 1) {
        const KyJsonMember& only = members.begin()->second;
        if (only.name == "Base64" && only.value.getType() == KyJsonContainer::kString) {
            KyArray<uint8_t> bytes;
            if (!KyBase64::decode(only.value.asString(), bytes)) return report("Binary data parsing error: %s", m_cursor);
            value.putValue(bytes.data(), bytes.size());
        }
    }
    return true;
}
