#pragma once
// Small pixel routines shared by the image codecs, the texture bakes, the font
// loader and the screenshot writer. Pixels are tightly packed rows.
#include "KyArray.h"

#include <cstdint>

class KyImageUtil {
public:
    // The 18-byte header of an uncompressed true-colour TGA (image type 2),
    // descriptor 0x20 when `topLeft`, else 0; `out` becomes exactly the header.
    static void writeTgaHeader(int32_t bitsPerPixel, int32_t width, int32_t height, bool topLeft,
                               KyArray<uint8_t>& out);
    // Each pixel's three bytes copied, alpha 255 added; `rgba` receives
    // width × height × 4 bytes.
    static void expandRgbToRgba(const uint8_t* rgb, int32_t width, int32_t height, KyArray<uint8_t>& rgba);
    // Reverses the row order of width × height pixels whose size is the
    // array's size divided by width × height. Rows of any length are swapped
    // in place.
    static void flipImageRows(KyArray<uint8_t>& pixels, int32_t width, int32_t height);
    // Reverses `rows` rows of `rowBytes` bytes in place.
    static void flipRows(uint8_t* pixels, int64_t rowBytes, int64_t rows);
    // Exchanges the first and third byte of `count` pixels `stride` bytes apart.
    static void swapRedBlueStrided(uint8_t* pixels, int64_t count, int32_t stride);

    // 2 × 2 box filters of 1, 2, 3 and 4 bytes per pixel: the output has
    // max(w >> 1, 1) × max(h >> 1, 1) pixels, each byte the truncated mean of
    // the source pixels at columns min(2x, w − 1), min(2x + 1, w − 1) and rows
    // min(2y, h − 1), min(2y + 1, h − 1).
    static void halveImage8(int32_t width, int32_t height, const uint8_t* src, uint8_t* dst);
    static void halveImage16(int32_t width, int32_t height, const uint8_t* src, uint8_t* dst);
    static void halveImage24(int32_t width, int32_t height, const uint8_t* src, uint8_t* dst);
    static void halveImage32(int32_t width, int32_t height, const uint8_t* src, uint8_t* dst);
    // The filter above for `pixelSize` bytes per pixel.
    static void halveImage(int32_t pixelSize, int32_t width, int32_t height, const uint8_t* src, uint8_t* dst);
};
