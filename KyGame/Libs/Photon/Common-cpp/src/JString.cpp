/*
 * Implements an owning string of UTF-16 units with a stored length, plus conversions from UTF-8,
 * wchar_t text and numbers. Assignments end in assignUnits(), which swaps in a buffer of exactly
 * the needed size, while append() reuses the present buffer when the text fits. The allocation is
 * one unit larger than mCapacity, for the terminator. Searches work on single units and report a
 * miss as kNotFound.
 */
#include "JString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MemoryManagement.h"
#include "ANSIString.h"
#include "UTF8String.h"

namespace ExitGames {
namespace Common {

using MemoryManagement::allocateArray;
using MemoryManagement::deallocateArray;

namespace {
const unsigned int kNotFound = 0xFFFFFFFFu;
}

JString::JString() : JString(0u) {}

JString::JString(int capacity) : JString(unsigned(capacity < 0 ? 0 : capacity)) {}

// Capacity does not count the terminator, hence the one extra unit.
JString::JString(unsigned int capacity) : mCapacity(capacity), mLength(0) {
    mBuffer = allocateArray<EG_CHAR>(size_t(capacity) + 1);
}

// The buffer must start as null because assignUnits() releases whatever pointer it finds there.
JString::JString(const JString& other) : ToString(other), mBuffer(nullptr), mCapacity(0), mLength(0) {
    assignUnits(other.mBuffer, other.mLength);
}

JString::JString(const EG_CHAR* text) : mBuffer(nullptr), mCapacity(0), mLength(0) {
    assignUnits(text, unsigned(TextConversion::wideLength(text)));
}

JString::JString(const char* utf8) : mBuffer(nullptr), mCapacity(0), mLength(0) { *this = utf8; }

JString::JString(const wchar_t* text) : mBuffer(nullptr), mCapacity(0), mLength(0) { *this = text; }

JString::JString(const BaseCharString& other) : mBuffer(nullptr), mCapacity(0), mLength(0) { *this = other.toJString(); }

JString::~JString() { deallocateArray(mBuffer); }

// Copies before releasing the old buffer, so text may point into this very string. Capacity
// becomes exactly count, even if it was larger before.
void JString::assignUnits(const EG_CHAR* text, unsigned int count) {
    EG_CHAR* b = allocateArray<EG_CHAR>(size_t(count) + 1);
    if (count) std::memcpy(b, text, size_t(count) * sizeof(EG_CHAR));
    b[count] = 0;
    deallocateArray(mBuffer);
    mBuffer = b;
    mCapacity = mLength = count;
}

JString& JString::operator=(const JString& other) {
    if (this != &other) assignUnits(other.mBuffer, other.mLength);
    return *this;
}

JString& JString::operator=(const EG_CHAR* text) {
    if (text == mBuffer) return *this;
    assignUnits(text, unsigned(TextConversion::wideLength(text)));
    return *this;
}

JString& JString::operator=(const char* utf8) {
    if (!utf8) utf8 = "";
    return *this = UTF8String(utf8).toJString();
}

JString& JString::operator=(const wchar_t* text) {
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    // A code point needs at most two units, so twice the input length plus a terminator is enough.
    EG_CHAR* tmp = allocateArray<EG_CHAR>(2 * n + 1);
    size_t u = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = uint32_t(text[i]);
        // Surrogate values and those above 0x10FFFF become U+FFFD; each wchar_t is taken as a
        // whole code point.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp >= 0x10000) {
            // Splits a code point above 0xFFFF into a surrogate pair: U+1F600 less 0x10000 is
            // 0xF600, giving 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            tmp[u++] = EG_CHAR(0xD800 + ((cp - 0x10000) >> 10));
            tmp[u++] = EG_CHAR(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            tmp[u++] = EG_CHAR(cp);
        }
    }
    assignUnits(tmp, unsigned(u));
    deallocateArray(tmp);
    return *this;
}

JString& JString::operator=(const BaseCharString& other) { return *this = other.toJString(); }

void JString::assignNarrowNumber(const char* text, unsigned int bufferUnits) {
    // The text as it fits a wide buffer of bufferUnits units, terminator included.
    EG_CHAR tmp[64];
    unsigned int n = 0;
    // Stops one short of bufferUnits for the terminator, so a limit of 4 keeps three characters,
    // enough for 255.
    while (text[n] && n + 1 < bufferUnits && n + 1 < 64) {
        tmp[n] = EG_CHAR(static_cast<unsigned char>(text[n]));
        ++n;
    }
    assignUnits(tmp, n);
}

JString& JString::operator=(unsigned char v) {
    char t[64];
    std::snprintf(t, sizeof t, "%hhu", v);
    assignNarrowNumber(t, 4);
    return *this;
}

JString& JString::operator=(short v) {
    char t[64];
    std::snprintf(t, sizeof t, "%hd", v);
    // The longest short, -32768, has 6 characters plus the terminator. The other integer limits
    // follow the same count: 12 for int, 11 for unsigned int, 21 for long long.
    assignNarrowNumber(t, 7);
    return *this;
}

JString& JString::operator=(int v) {
    char t[64];
    std::snprintf(t, sizeof t, "%d", v);
    assignNarrowNumber(t, 12);
    return *this;
}

JString& JString::operator=(unsigned int v) {
    char t[64];
    std::snprintf(t, sizeof t, "%u", v);
    assignNarrowNumber(t, 11);
    return *this;
}

JString& JString::operator=(float v) {
    char t[512];
    std::snprintf(t, sizeof t, "%f", double(v));
    assignNarrowNumber(t, 30);
    return *this;
}

JString& JString::operator=(double v) {
    // The largest double prints as 309 digits, a point and 6 decimals, so the scratch buffer has
    // to be far bigger than the 59 characters kept below.
    char t[512];
    std::snprintf(t, sizeof t, "%f", v);
    assignNarrowNumber(t, 60);
    return *this;
}

JString& JString::operator=(long long v) {
    char t[64];
    std::snprintf(t, sizeof t, "%lld", v);
    assignNarrowNumber(t, 21);
    return *this;
}

JString& JString::operator=(bool v) {
    assignNarrowNumber(v ? "true" : "false", v ? 5 : 6);
    return *this;
}

// Grows to exactly the new length, so a run of appends that no longer fit reallocates each time. A
// count of 0 returns before text is touched.
JString& JString::append(const EG_CHAR* text, unsigned int count) {
    if (!count) return *this;
    const unsigned int newLength = mLength + count;
    if (mCapacity < newLength) {
        EG_CHAR* b = allocateArray<EG_CHAR>(size_t(newLength) + 1);
        std::memcpy(b, mBuffer, size_t(mLength) * sizeof(EG_CHAR));
        // text may point into the old buffer (appending to itself).
        std::memcpy(b + mLength, text, size_t(count) * sizeof(EG_CHAR));
        deallocateArray(mBuffer);
        mBuffer = b;
        mCapacity = newLength;
    } else {
        // The source may lie in this same buffer, so the copy has to tolerate overlap.
        std::memmove(mBuffer + mLength, text, size_t(count) * sizeof(EG_CHAR));
    }
    mLength = newLength;
    mBuffer[mLength] = 0;
    return *this;
}

JString& JString::operator+=(const JString& other) { return append(other.mBuffer, other.mLength); }

// Formats into a temporary because assigning a number replaces the whole string. The same length
// limits therefore apply as for assignment; the overloads below work alike.
JString& JString::append(int v) {
    JString t;
    t = v;
    return *this += t;
}
JString& JString::append(short v) {
    JString t;
    t = v;
    return *this += t;
}
JString& JString::append(float v) {
    JString t;
    t = v;
    return *this += t;
}
JString& JString::append(double v) {
    JString t;
    t = v;
    return *this += t;
}
JString& JString::append(long long v) {
    JString t;
    t = v;
    return *this += t;
}
JString& JString::append(bool v) {
    JString t;
    t = v;
    return *this += t;
}

// Compares unit by unit, with no case folding or Unicode normalisation.
bool JString::operator==(const JString& other) const {
    return mLength == other.mLength && std::memcmp(mBuffer, other.mBuffer, size_t(mLength) * sizeof(EG_CHAR)) == 0;
}

// An empty string contains nothing, not even another empty one, but an empty s is found at 0 in
// any string that has text.
unsigned int JString::indexOf(const JString& s) const {
    if (!mLength || s.mLength > mLength) return kNotFound;
    for (unsigned int i = 0; i + s.mLength <= mLength; ++i)
        if (std::memcmp(mBuffer + i, s.mBuffer, size_t(s.mLength) * sizeof(EG_CHAR)) == 0) return i;
    return kNotFound;
}

unsigned int JString::indexOf(EG_CHAR c) const {
    for (unsigned int i = 0; i < mLength; ++i)
        if (mBuffer[i] == c) return i;
    return kNotFound;
}

// Widens c through unsigned char, so a char with the high bit set matches units 0x80 to 0xFF
// instead of a sign-extended value. A start past the end finds nothing.
unsigned int JString::indexOf(char c, unsigned int from) const {
    for (unsigned int i = from; i < mLength; ++i)
        if (mBuffer[i] == EG_CHAR(static_cast<unsigned char>(c))) return i;
    return kNotFound;
}

unsigned int JString::lastIndexOf(EG_CHAR c) const {
    if (!mLength) return kNotFound;
    return lastIndexOf(c, mLength - 1);
}

unsigned int JString::lastIndexOf(EG_CHAR c, unsigned int from) const {
    if (from >= mLength) return kNotFound;
    // The counter runs one above the index, so the unsigned loop can test index 0 and still end.
    for (unsigned int i = from + 1; i > 0; --i)
        if (mBuffer[i - 1] == c) return i - 1;
    return kNotFound;
}

unsigned int JString::lastIndexOf(char c, unsigned int from) const {
    const char narrow[2] = {c, 0};
    const JString w(narrow);
    // A c of 0 converts to an empty string and so is never found.
    if (!w.mLength) return kNotFound;
    return lastIndexOf(w.mBuffer[0], from);
}

// On an empty string mLength - 1 wraps to 0xFFFFFFFF, which the range check in the called overload
// turns into kNotFound.
unsigned int JString::lastIndexOf(char c) const { return lastIndexOf(c, mLength - 1); }

// The ends may come in either order and the higher one is exclusive: (5, 2) and (2, 5) both give
// units 2 to 4. An end past the length yields an empty string, not a shortened one.
JString JString::substring(unsigned int a, unsigned int b) const {
    const unsigned int lo = a < b ? a : b;
    const unsigned int hi = a < b ? b : a;
    JString r;
    if (hi > mLength) return r;
    r.assignUnits(mBuffer + lo, hi - lo);
    return r;
}

JString JString::substring(unsigned int a) const { return substring(a, mLength); }

// Scans left to right, copying the text between matches as whole runs. Matches do not overlap and
// inserted text is not searched again: replacing "aa" with "b" in "aaa" gives "ba".
JString JString::replace(const JString& find, const JString& with) const {
    JString r;
    if (!find.mLength) return *this;
    unsigned int i = 0;
    unsigned int runStart = 0;
    while (i + find.mLength <= mLength) {
        if (std::memcmp(mBuffer + i, find.mBuffer, size_t(find.mLength) * sizeof(EG_CHAR)) == 0) {
            r.append(mBuffer + runStart, i - runStart);
            r += with;
            i += find.mLength;
            runStart = i;
        } else {
            ++i;
        }
    }
    // Adds what follows the last match, or the whole text when there was none.
    r.append(mBuffer + runStart, mLength - runStart);
    return r;
}

JString JString::deleteChars(unsigned int start, unsigned int count) const {
    JString r;
    // Subtracting instead of adding start and count avoids unsigned overflow. A range that does
    // not fit gives an empty result, not the original text; (1, 3) on "hello" gives "ho".
    if (mLength >= start && mLength - start >= count) {
        r.append(mBuffer, start);
        r.append(mBuffer + start + count, mLength - start - count);
        if (!r.mLength) r = JString();
    }
    return r;
}

// Follows atoi: parsing stops at the first character that is not part of the number, and text
// without a leading number gives 0.
int JString::toInt() const { return std::atoi(toANSI().cstr()); }

UTF8String JString::toUTF8() const { return UTF8String(*this); }

ANSIString JString::toANSI() const { return ANSIString(*this); }

// Appends to retStr without clearing it. Quotes inside the text are not escaped.
JString& JString::toString(JString& retStr, bool) const {
    retStr += JString(u"\"");
    retStr += *this;
    retStr += JString(u"\"");
    return retStr;
}

JString JString::fromUTF8(const char* bytes, unsigned int byteCount) {
    JString r;
    if (!byteCount) return r;
    // One unit per byte is enough, since even a 4-byte UTF-8 sequence yields only two units.
    EG_CHAR* tmp = allocateArray<EG_CHAR>(size_t(byteCount) + 1);
    size_t units = TextConversion::utf8ToWide(bytes, byteCount, tmp, size_t(byteCount) + 1);
    // Text ends at the first zero unit, even if byteCount reaches further.
    size_t n = 0;
    while (n < units && tmp[n]) ++n;
    r.assignUnits(tmp, unsigned(n));
    deallocateArray(tmp);
    return r;
}

JString operator+(const JString& a, const JString& b) {
    JString r(a);
    r += b;
    return r;
}

JString operator+(const EG_CHAR* a, const JString& b) {
    JString r(a);
    r += b;
    return r;
}

JString operator+(const JString& a, const EG_CHAR* b) {
    JString r(a);
    r += JString(b);
    return r;
}

JString operator+(const JString& a, const char* b) {
    JString r(a);
    r += JString(b);
    return r;
}

// Appends the value as a decimal number, not as a character: 65 adds "65", not "A".
JString operator+(const JString& a, unsigned char v) {
    JString t;
    t = v;
    return a + t;
}

}  // namespace Common
}  // namespace ExitGames
