#pragma once
// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks). Any
// thread: the reverse table is a constant.
#include "KyArray.h"

#include <cstdint>
#include <string>

class KyBase64 {
public:
    // Appends 4 characters per started group of 3 bytes to text.
    static void encode(const void* bytes, uint32_t count, std::string& text);
    static void encodeArray(const KyArray<uint8_t>& bytes, std::string& text);
    // (length / 4) * 3, minus one per "=" among the last two characters; never below 0.
    static uint32_t decodedSize(const std::string& text);
    // True when the text decodes into exactly decodedSize bytes; false at once
    // when capacity is smaller. A length that is not a multiple of 4 fails.
    // Never writes more than decodedSize bytes.
    static bool decodeInto(const std::string& text, void* dest, uint32_t capacity);
    // Appends the decoded bytes; on failure the array is emptied and false returned.
    static bool decode(const std::string& text, KyArray<uint8_t>& bytes);
};
