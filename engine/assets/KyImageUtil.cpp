/*
 * Works on raw pixel bytes without knowing their format: callers pass sizes, strides and row
 * lengths. The row flip and the halving filter each have one general routine that the more
 * specific functions call.
 */
#include "KyImageUtil.h"

#include <algorithm>
#include <cstring>

void KyImageUtil::writeTgaHeader(int32_t bitsPerPixel, int32_t width, int32_t height, bool topLeft,
                                 KyArray<uint8_t>& out) {
    out.resize(18);
    std::memset(out.data(), 0, 18);
    out[2] = 2;
    // Sizes are stored low byte first: a width of 640 (0x280) becomes 0x80, 0x02.
    out[12] = uint8_t(width & 0xff);
    out[13] = uint8_t((width >> 8) & 0xff);
    out[14] = uint8_t(height & 0xff);
    out[15] = uint8_t((height >> 8) & 0xff);
    out[16] = uint8_t(bitsPerPixel);
    out[17] = topLeft ? 0x20 : 0;
}

void KyImageUtil::expandRgbToRgba(const uint8_t* rgb, int32_t width, int32_t height, KyArray<uint8_t>& rgba) {
    // A negative side counts as 0 and gives an empty result.
    const int64_t pixels = int64_t(std::max(width, 0)) * std::max(height, 0);
    rgba.resize(int32_t(pixels * 4));
    for (int64_t i = 0; i < pixels; ++i) {
        rgba[int32_t(i * 4 + 0)] = rgb[i * 3 + 0];
        rgba[int32_t(i * 4 + 1)] = rgb[i * 3 + 1];
        rgba[int32_t(i * 4 + 2)] = rgb[i * 3 + 2];
        rgba[int32_t(i * 4 + 3)] = 255;
    }
}

void KyImageUtil::flipRows(uint8_t* pixels, int64_t rowBytes, int64_t rows) {
    if (!pixels || rowBytes <= 0) return;
    // Swapping stops at half the rows, so the middle row of an odd count stays in place.
    for (int64_t i = 0; i < rows / 2; ++i) {
        uint8_t* top = pixels + i * rowBytes;
        uint8_t* bottom = pixels + (rows - 1 - i) * rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
    }
}

void KyImageUtil::flipImageRows(KyArray<uint8_t>& pixels, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    // A 4 × 2 image in 32 bytes has 4 bytes per pixel and 16-byte rows.
    const int64_t pixelSize = pixels.size() / (int64_t(width) * height);
    flipRows(pixels.data(), pixelSize * width, height);
}

void KyImageUtil::swapRedBlueStrided(uint8_t* pixels, int64_t count, int32_t stride) {
    // A smaller stride would put the third byte inside the next pixel.
    if (!pixels || stride < 3) return;
    for (int64_t i = 0; i < count; ++i) std::swap(pixels[i * stride], pixels[i * stride + 2]);
}

void KyImageUtil::halveImage(int32_t pixelSize, int32_t width, int32_t height, const uint8_t* src, uint8_t* dst) {
    if (!src || !dst || width < 1 || height < 1 || pixelSize < 1) return;
    const int32_t w = std::max(width >> 1, 1), h = std::max(height >> 1, 1);
    const int64_t row = int64_t(width) * pixelSize;
    for (int32_t y = 0; y < h; ++y) {
        // The clamp matters only for a side of 1, whose single row or column is then used twice. A
        // width of 3 gives one output column from columns 0 and 1; column 2 is not read.
        const uint8_t* r0 = src + std::min(2 * y, height - 1) * row;
        const uint8_t* r1 = src + std::min(2 * y + 1, height - 1) * row;
        for (int32_t x = 0; x < w; ++x) {
            const int64_t c0 = int64_t(std::min(2 * x, width - 1)) * pixelSize;
            const int64_t c1 = int64_t(std::min(2 * x + 1, width - 1)) * pixelSize;
            uint8_t* out = dst + (int64_t(y) * w + x) * pixelSize;
            // Bytes 10, 11, 12 and 14 sum to 47 and give 11.
            for (int32_t k = 0; k < pixelSize; ++k)
                out[k] = uint8_t((r0[c0 + k] + r0[c1 + k] + r1[c0 + k] + r1[c1 + k]) >> 2);
        }
    }
}

void KyImageUtil::halveImage8(int32_t w, int32_t h, const uint8_t* s, uint8_t* d) { halveImage(1, w, h, s, d); }
// Each byte is averaged separately, so a 16-bit pixel is handled as two 8-bit channels, not as one
// packed value.
void KyImageUtil::halveImage16(int32_t w, int32_t h, const uint8_t* s, uint8_t* d) { halveImage(2, w, h, s, d); }
void KyImageUtil::halveImage24(int32_t w, int32_t h, const uint8_t* s, uint8_t* d) { halveImage(3, w, h, s, d); }
void KyImageUtil::halveImage32(int32_t w, int32_t h, const uint8_t* s, uint8_t* d) { halveImage(4, w, h, s, d); }
