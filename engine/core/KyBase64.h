#pragma once
// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks).
// Lives in core because the JSON text form carries binary values with it.
#include "KyArray.h"

#include <cstdint>
#include <string>

class KyBase64 {
public:
    // Appends 4 characters per started group of 3 bytes to `text`.
    static void encode(const void* bytes, int32_t count, std::string& text);
    static void encodeArray(const KyArray<uint8_t>& bytes, std::string& text);
    // (length / 4) * 3, less one for each of the last two characters that is "=".
    static int32_t decodedSize(const char* text, int32_t length);
    // True when the text decodes into exactly decodedSize bytes; false at once
    // when `capacity` is smaller, or when a character lies outside the alphabet or an
    // "=" is misplaced.
    static bool decodeInto(const char* text, int32_t length, uint8_t* dest, int32_t capacity);
    // Appends the decoded bytes; on failure the array is emptied and false returned.
    static bool decode(const std::string& text, KyArray<uint8_t>& bytes);
};
