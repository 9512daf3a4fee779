/*
 * Converts text between UTF-8 bytes and UTF-16 units, measures both, and formats wide text in the
 * style of printf. The conversions take one code point at a time from two decoding helpers that
 * give U+FFFD for malformed input, so bad text does not stop them. Output goes to a caller's
 * buffer of stated capacity, and the UTF-8 size can be computed beforehand. The formatter walks
 * its pattern once, hands numbers to the narrow snprintf, pads text itself, and gathers everything
 * in a growable buffer before making the string.
 */
#include "TextConversion.h"

#include <cstdio>
#include <cstring>

#include "JString.h"
#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {
namespace TextConversion {

// Judges the step by the lead byte alone and does not check the bytes that follow. The result is
// at least 1 while bytes remain, so the loops built on it always end.
size_t utf8Advance(const unsigned char* p, size_t remaining) {
    if (remaining == 0) return 0;
    const unsigned char b = *p;
    size_t step;
    if (b < 0x80) step = 1;
    else if (b < 0xC0) step = 1;  // a continuation byte where a character should begin
    else if (b < 0xE0) step = 2;
    else if (b < 0xF0) step = 3;
    else step = 4;
    // A character cut off by the end counts as what is left: E2 82 with two bytes remaining steps
    // 2, not 3.
    return step < remaining ? step : remaining;
}

// Counts steps, not bytes: 61 C3 A9 steps 1 and then 2, which makes two characters.
size_t utf8CharacterCount(const char* bytes, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t count = 0;
    size_t pos = 0;
    while (pos < n) {
        pos += utf8Advance(p + pos, n - pos);
        ++count;
    }
    return count;
}

// Turns a character count into a byte offset, using the same steps as utf8CharacterCount. Asking
// for more characters than there are gives n.
size_t utf8WalkBytes(const char* bytes, size_t n, size_t characters) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t pos = 0;
    for (size_t i = 0; i < characters && pos < n; ++i) pos += utf8Advance(p + pos, n - pos);
    return pos;
}

namespace {

// One code point from s (n > 0 bytes available); used = bytes consumed.
uint32_t textConvDecodeOne(const unsigned char* s, size_t n, size_t& used) {
    const unsigned char b = s[0];
    // Set before any check, so each malformed sequence consumes one byte and decoding resumes at
    // the very next one.
    used = 1;
    if (b < 0x80) return b;
    size_t need;
    uint32_t cp;
    uint32_t min;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3, cp = b & 0x07, min = 0x10000;
    } else {
        return 0xFFFD;
    }
    if (n < need + 1) return 0xFFFD;
    for (size_t i = 1; i <= need; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82, then
        // 0x20AC.
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 gives 0, below 0x800), values past the Unicode range (F4 90
    // 80 80 gives 0x110000) and encoded surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    used = need + 1;
    return cp;
}

// The next code point of UTF-16 text; used = units consumed.
uint32_t textConvNextCodePoint(const EG_CHAR* t, size_t n, size_t& used) {
    const uint32_t u = t[0];
    used = 1;
    if (u >= 0xD800 && u <= 0xDBFF) {
        if (n >= 2 && t[1] >= 0xDC00 && t[1] <= 0xDFFF) {
            used = 2;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            return 0x10000 + ((u - 0xD800) << 10) + (uint32_t(t[1]) - 0xDC00);
        }
        // A high surrogate without its partner uses up one unit, so the unit after it is still
        // read on its own.
        return 0xFFFD;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return 0xFFFD;
    return u;
}

size_t textConvUtf8Length(uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

}  // namespace

// Capacity counts units, and the return value leaves out the terminator. A zero is written only if
// a unit is left over, so a caller that fills the buffer exactly must rely on the returned count.
size_t utf8ToWide(const char* bytes, size_t byteCount, EG_CHAR* out, size_t capacity) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t pos = 0;
    size_t units = 0;
    while (pos < byteCount) {
        size_t used;
        const uint32_t cp = textConvDecodeOne(s + pos, byteCount - pos, used);
        pos += used;
        if (cp >= 0x10000) {
            // Checked for both units at once, so a surrogate pair is never split at the end of the
            // buffer.
            if (units + 2 > capacity) break;
            // For 0x1F600 the offset is 0xF600: its top bits 0x3D give D83D, its low ten bits
            // 0x200 give DE00.
            out[units++] = EG_CHAR(0xD800 + ((cp - 0x10000) >> 10));
            out[units++] = EG_CHAR(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            if (units + 1 > capacity) break;
            out[units++] = EG_CHAR(cp);
        }
    }
    if (units < capacity) out[units] = 0;
    return units;
}

// Follows the same capacity and terminator rules as utf8ToWide, counted in bytes.
size_t wideToUtf8(const EG_CHAR* text, size_t units, char* out, size_t capacity) {
    size_t pos = 0;
    size_t written = 0;
    while (pos < units) {
        size_t used;
        const uint32_t cp = textConvNextCodePoint(text + pos, units - pos, used);
        const size_t len = textConvUtf8Length(cp);
        // Stops before a character that would not fit whole, so the output never ends in a partial
        // sequence.
        if (written + len > capacity) break;
        unsigned char* o = reinterpret_cast<unsigned char*>(out + written);
        switch (len) {
        case 1: o[0] = uint8_t(cp); break;
        case 2: o[0] = uint8_t(0xC0 | (cp >> 6)), o[1] = uint8_t(0x80 | (cp & 0x3F)); break;
        case 3:
            o[0] = uint8_t(0xE0 | (cp >> 12)), o[1] = uint8_t(0x80 | ((cp >> 6) & 0x3F)), o[2] = uint8_t(0x80 | (cp & 0x3F));
            break;
        default:
            o[0] = uint8_t(0xF0 | (cp >> 18)), o[1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
            o[2] = uint8_t(0x80 | ((cp >> 6) & 0x3F)), o[3] = uint8_t(0x80 | (cp & 0x3F));
            break;
        }
        written += len;
        pos += used;
    }
    if (written < capacity) out[written] = 0;
    return written;
}

// Decodes and measures exactly as wideToUtf8 does, lone surrogates included (three bytes each for
// U+FFFD). A buffer of this size plus one therefore holds the whole text and its terminator.
size_t utf8ByteCount(const EG_CHAR* text, size_t units) {
    size_t pos = 0;
    size_t bytes = 0;
    while (pos < units) {
        size_t used;
        bytes += textConvUtf8Length(textConvNextCodePoint(text + pos, units - pos, used));
        pos += used;
    }
    return bytes;
}

// Treats the narrow text as UTF-8. The text must not be null, since strlen reads it.
size_t ansiToWide(const char* text, EG_CHAR* out, size_t capacity) {
    return utf8ToWide(text, std::strlen(text), out, capacity);
}

size_t wideToAnsi(const EG_CHAR* text, char* out, size_t capacity) {
    return wideToUtf8(text, wideLength(text), out, capacity);
}

// Counts units, so a surrogate pair counts as two; null counts as empty.
size_t wideLength(const EG_CHAR* text) {
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

// Wide printf --------------------------------------------------------------

namespace {

// Collects the formatter's output. It owns its array, which is why copying is deleted: two owners
// would both free it. The content carries no terminator, so data() is only meaningful together
// with size(), and it is null until the first put.
class TextConvWideBuffer {
public:
    TextConvWideBuffer() = default;
    TextConvWideBuffer(const TextConvWideBuffer&) = delete;
    ~TextConvWideBuffer() { MemoryManagement::photonDeallocate(mData); }
    void put(EG_CHAR c) {
        if (mSize == mCapacity) grow(mSize + 1);
        mData[mSize++] = c;
    }
    void putAscii(const char* s, size_t n) {
        // The cast to unsigned keeps a byte of 0x80 or more from being sign-extended into a
        // different unit.
        for (size_t i = 0; i < n; ++i) put(EG_CHAR(static_cast<unsigned char>(s[i])));
    }
    void pad(size_t n, EG_CHAR c) {
        for (size_t i = 0; i < n; ++i) put(c);
    }
    const EG_CHAR* data() const { return mData; }
    size_t size() const { return mSize; }

private:
    void grow(size_t need) {
        // Starts at 64 units and doubles, so appending one unit at a time stays cheap on average.
        size_t cap = mCapacity ? mCapacity * 2 : 64;
        while (cap < need) cap *= 2;
        EG_CHAR* d = static_cast<EG_CHAR*>(MemoryManagement::photonAllocate(cap * sizeof(EG_CHAR)));
        if (mSize) std::memcpy(d, mData, mSize * sizeof(EG_CHAR));
        MemoryManagement::photonDeallocate(mData);
        mData = d;
        mCapacity = cap;
    }
    EG_CHAR* mData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
};

// A width of zero or less adds no padding, and text longer than the width is put out in full.
void textConvPutPadded(TextConvWideBuffer& out, const EG_CHAR* s, size_t n, int width, bool left) {
    const size_t w = width > 0 ? size_t(width) : 0;
    if (!left && w > n) out.pad(w - n, u' ');
    for (size_t i = 0; i < n; ++i) out.put(s[i]);
    if (left && w > n) out.pad(w - n, u' ');
}

}  // namespace

JString vformat(const EG_CHAR* format, va_list args) {
    TextConvWideBuffer out;
    if (!format) return JString();
    va_list ap;
    // Reads from a copy, so the caller's list is not advanced. The copy needs its va_end, so the
    // loop below must not return early.
    va_copy(ap, args);
    for (const EG_CHAR* f = format; *f; ++f) {
        if (*f != u'%') {
            out.put(*f);
            continue;
        }
        const EG_CHAR* start = f;
        ++f;
        if (*f == u'%') {
            out.put(u'%');
            continue;
        }
        // flags
        char narrowFormat[32];
        size_t sp = 0;
        narrowFormat[sp++] = '%';
        bool left = false;
        while (*f == u'-' || *f == u'+' || *f == u' ' || *f == u'#' || *f == u'0') {
            if (*f == u'-') left = true;
            // Keeps at most seven flags to bound the narrow format; further ones are skipped,
            // though a '-' among them still sets left.
            if (sp < 8) narrowFormat[sp++] = char(*f);
            ++f;
        }
        int width = -1;
        if (*f == u'*') {
            width = va_arg(ap, int);
            if (width < 0) left = true, width = -width;
            ++f;
        } else if (*f >= u'0' && *f <= u'9') {
            width = 0;
            while (*f >= u'0' && *f <= u'9') {
                // Stops accumulating at six digits, so a long run cannot overflow the int; the
                // remaining digits are still consumed.
                if (width < 100000) width = width * 10 + int(*f - u'0');
                ++f;
            }
        }
        // Minus one means no precision, while a lone '.' means 0. A negative value from '*' also
        // counts as absent, because the later tests ask for 0 or more.
        int precision = -1;
        if (*f == u'.') {
            ++f;
            precision = 0;
            if (*f == u'*') {
                precision = va_arg(ap, int);
                ++f;
            } else {
                while (*f >= u'0' && *f <= u'9') {
                    if (precision < 100000) precision = precision * 10 + int(*f - u'0');
                    ++f;
                }
            }
        }
        // length
        enum { LenNone, LenHH, LenH, LenL, LenLL, LenBigL, LenZ } len = LenNone;
        if (*f == u'h') {
            ++f;
            len = LenH;
            if (*f == u'h') ++f, len = LenHH;
        } else if (*f == u'l') {
            ++f;
            len = LenL;
            if (*f == u'l') ++f, len = LenLL;
        } else if (*f == u'L') {
            ++f, len = LenBigL;
        } else if (*f == u'z' || *f == u'j' || *f == u't') {
            ++f, len = LenZ;
        } else if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') {
            // I64 is Microsoft's spelling of ll.
            f += 3, len = LenLL;
        }
        const EG_CHAR conv = *f;
        if (!conv) {
            // Incomplete conversion at the end: shown as it is.
            for (const EG_CHAR* c = start; c < f; ++c) out.put(*c);
            // Leaves the loop here because f already stands on the terminator and another step
            // would run past it.
            break;
        }
        // Width and precision go in as digits, even when they came from '*', so the narrow format
        // takes the value as its only argument.
        if (width >= 0) sp += size_t(std::snprintf(narrowFormat + sp, sizeof narrowFormat - sp, "%d", width));
        if (precision >= 0) sp += size_t(std::snprintf(narrowFormat + sp, sizeof narrowFormat - sp, ".%d", precision));
        char number[512];
        int n = 0;
        // The numeric cases break to the shared output after the switch; the text, character and
        // unknown cases write for themselves and continue.
        switch (conv) {
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            const bool isSigned = conv == u'd' || conv == u'i';
            const char* mod = "";
            if (len == LenLL || len == LenL || len == LenZ) mod = "ll";
            if (sp + 4 >= sizeof narrowFormat) break;
            std::snprintf(narrowFormat + sp, sizeof narrowFormat - sp, "%s%c", mod, char(conv));
            if (isSigned) {
                long long v;
                if (len == LenLL) v = va_arg(ap, long long);
                else if (len == LenL || len == LenZ) v = va_arg(ap, long);
                else v = va_arg(ap, int);
                // Small types arrive promoted to int, so they are narrowed back here: 300 under hh
                // becomes 44.
                if (len == LenHH) v = static_cast<signed char>(v);
                else if (len == LenH) v = static_cast<short>(v);
                n = std::snprintf(number, sizeof number, narrowFormat, v);
            } else {
                unsigned long long v;
                if (len == LenLL) v = va_arg(ap, unsigned long long);
                else if (len == LenL || len == LenZ) v = va_arg(ap, unsigned long);
                else v = va_arg(ap, unsigned int);
                // For the unsigned conversions, -1 under hh becomes 255.
                if (len == LenHH) v = static_cast<unsigned char>(v);
                else if (len == LenH) v = static_cast<unsigned short>(v);
                n = std::snprintf(number, sizeof number, narrowFormat, v);
            }
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': {
            if (sp + 4 >= sizeof narrowFormat) break;
            if (len == LenBigL) {
                std::snprintf(narrowFormat + sp, sizeof narrowFormat - sp, "L%c", char(conv));
                n = std::snprintf(number, sizeof number, narrowFormat, va_arg(ap, long double));
            } else {
                std::snprintf(narrowFormat + sp, sizeof narrowFormat - sp, "%c", char(conv));
                n = std::snprintf(number, sizeof number, narrowFormat, va_arg(ap, double));
            }
            break;
        }
        case u'p': {
            n = std::snprintf(number, sizeof number, "%p", va_arg(ap, void*));
            break;
        }
        case u'c':
        case u'C': {
            EG_CHAR c;
            if ((conv == u'c' && len == LenH) || (conv == u'C' && len != LenL)) c = EG_CHAR(static_cast<unsigned char>(va_arg(ap, int)));
            else c = EG_CHAR(va_arg(ap, int));
            textConvPutPadded(out, &c, 1, width, left);
            continue;
        }
        case u's':
        case u'S': {
            // Follows Microsoft's wide printf: %s takes wide text, while %hs and %S take narrow
            // text, read here as UTF-8.
            const bool narrow = (conv == u's' && len == LenH) || (conv == u'S' && len != LenL);
            if (narrow) {
                const char* s = va_arg(ap, const char*);
                if (!s) s = "(null)";
                size_t bytes = std::strlen(s);
                JString w = JString::fromUTF8(s, unsigned(bytes));
                size_t units = w.length();
                // Precision limits the decoded units, not the bytes of the narrow text.
                if (precision >= 0 && size_t(precision) < units) units = size_t(precision);
                textConvPutPadded(out, w.cstr(), units, width, left);
            } else {
                const EG_CHAR* s = va_arg(ap, const EG_CHAR*);
                static const EG_CHAR kNull[] = u"(null)";
                if (!s) s = kNull;
                size_t units = 0;
                // With a precision, the text need not be terminated: the limit is tested before
                // each unit is read.
                if (precision >= 0) {
                    while (units < size_t(precision) && s[units]) ++units;
                } else {
                    units = wideLength(s);
                }
                textConvPutPadded(out, s, units, width, left);
            }
            continue;
        }
        default:
            // Unknown conversion: shown as it is.
            for (const EG_CHAR* c = start; c <= f; ++c) out.put(*c);
            continue;
        }
        // snprintf returns the length it wanted, not what it stored, so the count is clipped:
        // %600d returns 600 but yields 511 characters.
        if (n > 0) out.putAscii(number, size_t(n) < sizeof number ? size_t(n) : sizeof number - 1);
    }
    va_end(ap);
    JString result;
    result.append(out.data(), unsigned(out.size()));
    return result;
}

JString format(const EG_CHAR* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    JString s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

}  // namespace TextConversion
}  // namespace Common
}  // namespace ExitGames
