/*
 * Turns TGA bytes into a pixel buffer with one fixed layout, then converts, flips or shrinks that
 * buffer in place. load empties the object, checks the header before allocating anything, copies
 * or expands the pixels, and last puts red first and the bottom row first. Width, height, depth
 * and byte count must describe m_pixels at all times, because the later steps derive strides and
 * lengths from them. toRgba and halve refuse an image that holds a palette, since its bytes are
 * indices and not colours.
 */
#include "KyTgaImage.h"

#include "KyFileUtil.h"
#include "KyImageUtil.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Low byte first, whatever the host's byte order or the pointer's alignment: 0x80, 0x02 gives 640.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Gives null instead of throwing, so callers can return kNoMemory. The bytes are not initialised.
std::unique_ptr<uint8_t[]> allocate(int64_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_t(std::max<int64_t>(size, 1))]);
}

}  // namespace

void KyTgaImage::reset() {
    m_width = m_height = m_bitsPerPixel = m_pixelByteCount = 0;
    m_pixels.reset();
    m_palette.reset();
}

// A file that cannot be read also drops the image held before, as a failed load does.
int32_t KyTgaImage::loadFile(const std::string& path) {
    KyArray<uint8_t> data;
    if (!KyFileUtil::loadFile(path, data)) {
        reset();
        return kReadFailed;
    }
    return load(data.data(), data.size());
}

int32_t KyTgaImage::load(const uint8_t* data, int64_t size) {
    reset();
    if (!data || size < kHeaderSize) return kBadData;
    const int64_t idLength = data[0];
    const uint8_t mapType = data[1];
    const uint8_t imageType = data[2];
    // Sizes are taken as signed, so 32768 and above turn negative and fail the check for sizes
    // below 1.
    const int16_t width = int16_t(u16(data + 12));
    const int16_t height = int16_t(u16(data + 14));
    const uint8_t depth = data[16];
    const uint8_t descriptor = data[17];

    if (mapType >= 2 || imageType > 11) return kUnsupported;
    // A map must start at entry 0 and hold 256 entries of 24 bits, which is what makes the fixed
    // kPaletteSize right for the offsets and the copy below.
    if (mapType == 1 && (u16(data + 3) != 0 || u16(data + 5) != 256 || data[7] != 24)) return kUnsupported;
    if (width < 1 || height < 1) return kBadData;
    // Values 0 to 31 mean bottom row first here; of the larger ones only 32 passes, so kTopLeft is
    // accepted only with the lower bits clear.
    if (descriptor > 32) return kUnsupported;
    // Depths below 8 bits would make pixels of no bytes.
    const int32_t bytesPerPixel = depth / 8;
    if (bytesPerPixel == 0) return kUnsupported;

    // The product is taken in 64 bits because two 15-bit sizes times the pixel size can pass 32
    // bits; the limit makes the later cast to m_pixelByteCount exact.
    const int64_t pixelBytes = int64_t(width) * height * bytesPerPixel;
    if (pixelBytes > INT32_MAX) return kNoMemory;

    const bool mapped = imageType == 1 || imageType == 9;
    const bool runLength = imageType == 9 || imageType == 10;
    if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 && imageType != 10) return kUnsupported;
    if (mapType != (mapped ? 1 : 0)) return kBadData;

    // The id field sits between header and palette. With an id of 10 bytes, a mapped image has its
    // palette at 28 and its pixels at 796.
    const int64_t paletteOffset = kHeaderSize + idLength;
    const int64_t pixelOffset = paletteOffset + (mapped ? kPaletteSize : 0);
    if (size < pixelOffset) return kBadData;
    // A run-length stream has no length known from the header, so decodeRunLength checks it while
    // reading.
    if (!runLength && size - pixelOffset < pixelBytes) return kBadData;

    // Set before the pixels are filled, since decodeRunLength, swapRedBlue and flipRows work from
    // these members.
    m_width = width;
    m_height = height;
    m_bitsPerPixel = depth;
    m_pixelByteCount = int32_t(pixelBytes);

    if (mapped) {
        m_palette = allocate(kPaletteSize);
        if (!m_palette) {
            reset();
            return kNoMemory;
        }
        const uint8_t* entry = data + paletteOffset;
        for (int i = 0; i < 256; ++i) {
            // Entries are stored blue, green, red; the palette is turned round here because
            // swapRedBlue touches only pixels.
            m_palette[i * 3 + 0] = entry[i * 3 + 2];
            m_palette[i * 3 + 1] = entry[i * 3 + 1];
            m_palette[i * 3 + 2] = entry[i * 3 + 0];
        }
    }
    if (runLength) {
        int32_t result = decodeRunLength(data + pixelOffset, size - pixelOffset);
        if (result != kLoaded) {
            reset();
            return result;
        }
    } else {
        m_pixels = allocate(pixelBytes);
        if (!m_pixels) {
            reset();
            return kNoMemory;
        }
        std::memcpy(m_pixels.get(), data + pixelOffset, size_t(pixelBytes));
    }
    // Grey and mapped images are left out: their bytes are not colour channels.
    if (imageType == 2 || imageType == 10) swapRedBlue();
    if (descriptor & kTopLeft) flipRows();
    return kLoaded;
}

// Packets: header h; bit 7 set: one pixel repeated (h & 0x7f) + 1 times,
// else h + 1 literal pixels. A stream that ends before the image is full is
// bad data; a last packet running past the image is cut at its end.
int32_t KyTgaImage::decodeRunLength(const uint8_t* src, int64_t size) {
    const int64_t pixelSize = m_bitsPerPixel / 8;
    const int64_t total = m_pixelByteCount;
    // The shortest stream that can fill the image: runs of 128 pixels. A
    // shorter one is refused before the buffer is allocated.
    const int64_t pixels = total / pixelSize;
    // For 1000 pixels of 3 bytes this asks for 8 packets of 4 bytes, so at least 32 bytes.
    if (size < (pixels + 127) / 128 * (1 + pixelSize)) return kBadData;
    m_pixels = allocate(total);
    if (!m_pixels) return kNoMemory;
    uint8_t* out = m_pixels.get();
    int64_t written = 0, read = 0;
    while (written < total) {
        if (read >= size) return kBadData;
        const uint8_t h = src[read++];
        const int64_t count = (h & 0x7f) + 1;
        // Clips what is written, not what is read: the source checks below still demand the
        // packet's full payload.
        const int64_t bytes = std::min(count * pixelSize, total - written);
        if (h & 0x80) {
            if (size - read < pixelSize) return kBadData;
            // The index wraps within the one stored pixel, so 0x83 followed by r, g, b writes that
            // pixel four times.
            for (int64_t i = 0; i < bytes; ++i) out[written + i] = src[read + i % pixelSize];
            read += pixelSize;
        } else {
            if (size - read < count * pixelSize) return kBadData;
            std::memcpy(out + written, src + read, size_t(bytes));
            read += count * pixelSize;
        }
        written += bytes;
    }
    return kLoaded;
}

bool KyTgaImage::toRgba(KyArray<uint8_t>& out) const {
    if (m_palette || !m_pixels) return false;
    if (m_bitsPerPixel != 8 && m_bitsPerPixel != 24 && m_bitsPerPixel != 32) return false;
    const int64_t pixels = int64_t(m_width) * m_height;
    // load bounds the stored bytes only, and an 8-bit image grows fourfold here. All refusals come
    // before the resize, so out is unchanged on false.
    if (pixels * 4 > INT32_MAX) return false;
    out.resize(int32_t(pixels * 4));
    uint8_t* o = out.data();
    const uint8_t* p = m_pixels.get();
    for (int64_t i = 0; i < pixels; ++i, o += 4) {
        switch (m_bitsPerPixel) {
        case 8: o[0] = o[1] = o[2] = p[i]; o[3] = 255; break;
        case 24: o[0] = p[i * 3]; o[1] = p[i * 3 + 1]; o[2] = p[i * 3 + 2]; o[3] = 255; break;
        default: std::memcpy(o, p + i * 4, 4); break;
        }
    }
    return true;
}

void KyTgaImage::flipRows() {
    if (!m_pixels) return;
    KyImageUtil::flipRows(m_pixels.get(), int64_t(m_width) * (m_bitsPerPixel / 8), m_height);
}

void KyTgaImage::swapRedBlue() {
    if (!m_pixels || (m_bitsPerPixel != 24 && m_bitsPerPixel != 32)) return;
    const int32_t stride = m_bitsPerPixel / 8;
    KyImageUtil::swapRedBlueStrided(m_pixels.get(), m_pixelByteCount / stride, stride);
}

bool KyTgaImage::halve(int32_t count) {
    for (int32_t round = 0; round < count; ++round) {
        // Tested again each round: 12 × 6 halved twice becomes 6 × 3, then fails and stays 6 × 3.
        if (m_palette || !m_pixels || (m_width & 1) || (m_height & 1)) return false;
        const int32_t pixelSize = m_bitsPerPixel / 8;
        if (m_bitsPerPixel != 8 && m_bitsPerPixel != 16 && m_bitsPerPixel != 24 && m_bitsPerPixel != 32) return false;
        const int32_t w = m_width / 2, h = m_height / 2;
        const int64_t bytes = int64_t(w) * h * pixelSize;
        std::unique_ptr<uint8_t[]> half = allocate(bytes);
        if (!half) return false;
        KyImageUtil::halveImage(pixelSize, m_width, m_height, m_pixels.get(), half.get());
        // Replaces the buffer only once the filter has finished reading it; pointers from
        // getPixels are invalid afterwards.
        m_pixels = std::move(half);
        m_width = w;
        m_height = h;
        m_pixelByteCount = int32_t(bytes);
    }
    return true;
}
