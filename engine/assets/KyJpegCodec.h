#pragma once
// JPEG decoding through libjpeg to 24-bit RGB, rows top first. Grey images
// come out with equal channels.
#include "KyArray.h"

#include <cstdint>

class KyJpegCodec {
public:
    // Largest image decoded, in pixels; larger headers are refused before any
    // pixel memory is taken.
    static constexpr int64_t kMaxPixels = int64_t(1) << 26;

    // Both sizes are set to 0 first. False on any libjpeg error, on data that
    // ends before the image does, on more than kMaxPixels pixels and on output
    // of other than 1 or 3 channels (CMYK files); `rgb` may then hold a
    // partial image, which callers discard.
    static bool decodeJpeg(const uint8_t* data, int64_t size, KyArray<uint8_t>& rgb, int32_t* width,
                           int32_t* height);
};
