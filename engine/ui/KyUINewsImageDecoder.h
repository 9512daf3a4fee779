#pragma once
// Turns the bytes of a downloaded news image (a JPEG, else a TGA) into
// 8-bit RGBA pixels, rows top first. The bytes come from the web, so the
// decoding is bounded: more than kMaxBytes of input, or a picture whose
// header gives a side of 0 or above kMaxSide, is refused before any pixel
// memory is taken; libjpeg's errors return to the caller; colour-mapped
// TGAs and depths other than 8, 24 and 32 bits are refused.
#include "KyArray.h"

#include <cstddef>
#include <cstdint>

class KyUINewsImageDecoder {
public:
    static constexpr size_t kMaxBytes = size_t(8) << 20;
    static constexpr int32_t kMaxSide = 4096;

    // False (with `rgba` empty and both sides 0) when the bytes are neither.
    static bool decode(const uint8_t* data, size_t size, KyArray<uint8_t>& rgba, int32_t& width, int32_t& height);

    // The width and height of the first frame header of a JPEG stream;
    // false for data that is no JPEG or ends before such a header.
    static bool peekJpegSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

private:
    static bool decodeJpeg(const uint8_t* data, size_t size, KyArray<uint8_t>& rgba, int32_t& width, int32_t& height);
    static bool decodeTga(const uint8_t* data, size_t size, KyArray<uint8_t>& rgba, int32_t& width, int32_t& height);
    static bool sidesAllowed(int64_t width, int64_t height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
    }
};
