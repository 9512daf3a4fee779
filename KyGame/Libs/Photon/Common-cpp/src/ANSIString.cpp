/*
 * Keeps narrow text as zero-terminated UTF-8 in the buffer inherited from BaseCharString. The
 * constructors delegate to the assignments, which keep mLength, a count of bytes, in step with
 * that buffer.
 */
#include "ANSIString.h"

#include <cstring>

#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {

// The ANSI code page is UTF-8 here.

ANSIString::ANSIString() { *this = ""; }

ANSIString::ANSIString(const ANSIString& other) : BaseCharString() { *this = other; }

ANSIString::ANSIString(const JString& text) { *this = text; }

ANSIString::ANSIString(const char* text) { *this = text; }

ANSIString::ANSIString(const EG_CHAR* text) { *this = JString(text); }

ANSIString& ANSIString::operator=(const ANSIString& other) {
    if (this != &other) {
        copyBytes(other.cstr(), other.mLength);
        mLength = other.mLength;
    }
    return *this;
}

ANSIString& ANSIString::operator=(const JString& text) {
    const size_t bytes = TextConversion::utf8ByteCount(text.cstr(), text.length());
    // The size is measured first, because allocate() adds the byte for the terminator and
    // wideToUtf8 is given that same bytes + 1 as its capacity.
    allocate(unsigned(bytes));
    TextConversion::wideToUtf8(text.cstr(), text.length(), mBuffer, bytes + 1);
    mLength = unsigned(std::strlen(mBuffer));
    return *this;
}

ANSIString& ANSIString::operator=(const char* text) {
    if (!text) text = "";
    const unsigned n = unsigned(std::strlen(text));
    // A null text has become "" by now, and copyBytes copies before it releases, so text may even
    // point into this string's own buffer.
    copyBytes(text, n);
    mLength = n;
    return *this;
}

JString ANSIString::toJString() const { return JString::fromUTF8(cstr(), mLength); }

}  // namespace Common
}  // namespace ExitGames
