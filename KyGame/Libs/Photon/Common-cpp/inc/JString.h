/*
 * Declares the string on which the client's logging, containers and narrow strings build. An
 * object holds a buffer pointer, a capacity and a length, and the small inline members either read
 * these directly or forward to operator+=. Numbers, UTF-8, wide literals and narrow string classes
 * each have their own overloads, so the static type of an argument decides what happens to it.
 */
#pragma once
// The client's wide string: zero-terminated UTF-16 code units in
// a count-prefixed array from the client's allocator.
#include <cstdint>

#include "TextConversion.h"
#include "ToString.h"

namespace ExitGames {
namespace Common {

// Declared only by name because BaseCharString.h itself includes this header through Base.h. Code
// that calls toUTF8 or toANSI must include the header of the returned class.
class BaseCharString;
class UTF8String;
class ANSIString;

class JString : public ToString {
public:
    JString();
    // An integer here is a capacity, not a number to print. The constructor is not explicit, so s
    // += 5 would also convert 5 through it; use append for the digits of a number.
    JString(int capacity);
    JString(unsigned int capacity);
    JString(const JString& other);
    JString(const EG_CHAR* text);
    JString(const char* utf8);
    // A 32-bit wide literal (L"..."), converted to UTF-16.
    JString(const wchar_t* text);
    JString(const BaseCharString& other);
    ~JString() override;

    JString& operator=(const JString& other);
    JString& operator=(const EG_CHAR* text);
    JString& operator=(const char* utf8);
    JString& operator=(const wchar_t* text);
    JString& operator=(const BaseCharString& other);
    // These overloads apply to an existing string only: JString s = 5 is an initialisation and
    // runs the capacity constructor instead.
    JString& operator=(unsigned char v);
    JString& operator=(short v);
    JString& operator=(int v);
    JString& operator=(unsigned int v);
    JString& operator=(float v);
    JString& operator=(double v);
    JString& operator=(long long v);
    JString& operator=(bool v);

    JString& operator+=(const JString& other);
    JString& append(const JString& other) { return *this += other; }
    JString& append(const EG_CHAR* text) { return *this += JString(text); }
    // There is no unsigned overload, and an unsigned int argument is ambiguous among these.
    // JVector's element text therefore assigns such a value to a temporary string and appends
    // that.
    JString& append(int v);
    JString& append(short v);
    JString& append(float v);
    JString& append(double v);
    JString& append(long long v);
    JString& append(bool v);
    // Text units; count of them (may be cut by a terminator unit only when the
    // caller passes one).
    JString& append(const EG_CHAR* text, unsigned int count);

    bool operator==(const JString& other) const;
    bool operator!=(const JString& other) const { return !(*this == other); }

    unsigned int indexOf(const JString& s) const;
    unsigned int indexOf(EG_CHAR c) const;
    unsigned int indexOf(char c, unsigned int from = 0) const;
    unsigned int lastIndexOf(EG_CHAR c) const;
    unsigned int lastIndexOf(EG_CHAR c, unsigned int from) const;
    unsigned int lastIndexOf(char c, unsigned int from) const;
    unsigned int lastIndexOf(char c) const;
    JString substring(unsigned int a, unsigned int b) const;
    JString substring(unsigned int a) const;
    JString replace(const JString& find, const JString& with) const;
    JString deleteChars(unsigned int start, unsigned int count) const;
    int toInt() const;

    UTF8String toUTF8() const;
    ANSIString toANSI() const;

    const EG_CHAR* cstr() const { return mBuffer; }
    // Gives the internal buffer, not a copy, so the pointer must not outlive the string. It also
    // makes s[i] a plain pointer access without the bounds check of charAt.
    operator const EG_CHAR*() const { return mBuffer; }
    unsigned int length() const { return mLength; }
    unsigned int capacity() const { return mCapacity; }
    EG_CHAR charAt(unsigned int i) const { return i < mLength ? mBuffer[i] : EG_CHAR(0); }

    JString& toString(JString& retStr, bool withTypes = false) const override;
    using ToString::toString;

    // The UTF-8 bytes decoded; the text ends at the first decoded zero unit.
    static JString fromUTF8(const char* bytes, unsigned int byteCount);

private:
    void assignUnits(const EG_CHAR* text, unsigned int count);
    void assignNarrowNumber(const char* text, unsigned int bufferUnits);

    EG_CHAR* mBuffer;
    unsigned int mCapacity;
    unsigned int mLength;
};

JString operator+(const JString& a, const JString& b);
JString operator+(const EG_CHAR* a, const JString& b);
JString operator+(const JString& a, const EG_CHAR* b);
JString operator+(const JString& a, const char* b);
JString operator+(const JString& a, unsigned char v);

}  // namespace Common
}  // namespace ExitGames
