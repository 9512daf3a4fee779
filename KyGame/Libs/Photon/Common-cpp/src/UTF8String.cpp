/*
 * Holds text as terminated UTF-8 with its length in characters, converting to and from wide
 * strings. Each assignment fills the buffer first and then counts characters in it, and the byte
 * size is worked out from that count when asked for.
 */
#include "UTF8String.h"

#include <cstring>

#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {

using MemoryManagement::allocateArray;
using MemoryManagement::deallocateArray;
using MemoryManagement::getArrayCount;

UTF8String::UTF8String() { assignBytes("", 0); }

UTF8String::UTF8String(const UTF8String& other) : BaseCharString() {
    // The array count includes the terminator, hence the minus one. Copying by that count rather
    // than by strlen also carries over bytes behind an embedded zero.
    copyBytes(other.cstr(), other.mBuffer ? unsigned(getArrayCount(other.mBuffer) - 1) : 0);
    mLength = other.mLength;
}

UTF8String::UTF8String(const JString& text) { assign(text); }

UTF8String::UTF8String(const char* text) { *this = text; }

UTF8String::UTF8String(const EG_CHAR* text) { assign(JString(text)); }

UTF8String& UTF8String::operator=(const UTF8String& other) {
    if (this != &other) {
        copyBytes(other.cstr(), other.mBuffer ? unsigned(getArrayCount(other.mBuffer) - 1) : 0);
        mLength = other.mLength;
    }
    return *this;
}

UTF8String& UTF8String::operator=(const JString& text) { return assign(text); }

UTF8String& UTF8String::operator=(const char* text) {
    // Null is taken as empty text.
    if (!text) text = "";
    assignBytes(text, unsigned(std::strlen(text)));
    return *this;
}

void UTF8String::assignBytes(const char* text, unsigned int n) {
    copyBytes(text, n);
    mLength = unsigned(TextConversion::utf8CharacterCount(mBuffer, n));
}

UTF8String& UTF8String::assign(const JString& text) {
    const size_t bytes = TextConversion::utf8ByteCount(text.cstr(), text.length());
    allocate(unsigned(bytes));
    // The extra byte of capacity makes wideToUtf8 write the terminator that strlen below depends
    // on.
    TextConversion::wideToUtf8(text.cstr(), text.length(), mBuffer, bytes + 1);
    // A zero unit inside the text ends it for the C string.
    mLength = unsigned(TextConversion::utf8CharacterCount(mBuffer, std::strlen(mBuffer)));
    return *this;
}

unsigned int UTF8String::size() const {
    if (!mBuffer) return 0;
    const size_t n = std::strlen(mBuffer);
    // Walks mLength characters to get bytes: a single é has length 1 and size 2.
    return unsigned(TextConversion::utf8WalkBytes(mBuffer, n, mLength));
}

JString UTF8String::toJString() const { return JString::fromUTF8(cstr(), size()); }

}  // namespace Common
}  // namespace ExitGames
