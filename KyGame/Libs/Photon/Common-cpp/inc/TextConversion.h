#pragma once
// The client's own text conversions (Linux stand-ins
// of the platform calls): UTF-16 in char16_t, UTF-8 both ways, the ANSI code page taken as
// UTF-8, and the wide printf of the log lines.
#include <cstdarg>
#include <cstddef>

namespace ExitGames {
namespace Common {

typedef char16_t EG_CHAR;
class JString;

namespace TextConversion {

// Bytes the UTF-8 character walk advances from p, never more than remaining
// (the bytes before the terminator or the end of the buffer), at least 1 when
// remaining > 0. A continuation byte where a character should begin counts as
// a character of one byte.
size_t utf8Advance(const unsigned char* p, size_t remaining);
// Characters of the first n bytes by the walk.
size_t utf8CharacterCount(const char* bytes, size_t n);
// Bytes of the first `characters` characters of the first n bytes by the walk.
size_t utf8WalkBytes(const char* bytes, size_t n, size_t characters);

// UTF-8 -> UTF-16 of exactly byteCount bytes (malformed sequences become
// U+FFFD, one per byte). Writes at most capacity units and a terminator when
// there is room; returns the units of text written. Never more units than bytes.
size_t utf8ToWide(const char* bytes, size_t byteCount, EG_CHAR* out, size_t capacity);
// UTF-16 -> UTF-8 of exactly units code units (unpaired surrogates become
// U+FFFD). Writes at most capacity bytes and a terminator when there is room;
// returns the bytes written.
size_t wideToUtf8(const EG_CHAR* text, size_t units, char* out, size_t capacity);
// Bytes wideToUtf8 produces for the text.
size_t utf8ByteCount(const EG_CHAR* text, size_t units);
// The ANSI code page is UTF-8 here; zero-terminated input.
size_t ansiToWide(const char* text, EG_CHAR* out, size_t capacity);
size_t wideToAnsi(const EG_CHAR* text, char* out, size_t capacity);

// Units before the terminator.
size_t wideLength(const EG_CHAR* text);

// Wide printf (Windows wide rules): %s and %ls take const EG_CHAR*, %hs a
// UTF-8 const char*, %c a wide unit, %hc a char; numbers as printf; width,
// precision, '*' and the flags - + space # 0.
JString vformat(const EG_CHAR* format, va_list args);
JString format(const EG_CHAR* format, ...);

}  // namespace TextConversion
}  // namespace Common
}  // namespace ExitGames
