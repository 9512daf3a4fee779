/*
 * Tries the bytes as a JPEG, then as a TGA, and hands back RGBA pixels with their size. Both ways
 * read the sides from the raw header and check them before the codec runs, then check what the
 * codec returned before setting the caller's sides. decode() empties the results first and again
 * on failure, because the TGA way can fail after it has touched the pixel array.
 */
#include "KyUINewsImageDecoder.h"

#include "KyJpegCodec.h"
#include "KyTgaImage.h"

namespace {
// High byte first, as JPEG stores its numbers: 02 80 gives 640.
int32_t kyNewsBigEndian16(const uint8_t* p) { return int32_t(p[0]) << 8 | p[1]; }

// Frame headers: SOF0..SOF15 but for DHT (C4), JPG (C8) and DAC (CC).
bool kyNewsIsFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
}  // namespace

bool KyUINewsImageDecoder::peekJpegSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
    width = height = 0;
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    size_t at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xFF) return false;
        const uint8_t marker = data[at + 1];
        // Several 0xFF may stand before a marker; moving on by one byte lets the last of them
        // serve as its prefix.
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        // Markers without a segment.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // No size can be had once the image ends or its scan starts. The last test keeps the two
        // length bytes inside the data.
        if (marker == 0xD9 || marker == 0xDA || at + 2 > size) return false;
        // The length counts its own two bytes, so less than 2 is malformed, and adding it to `at`
        // lands on the next marker.
        const size_t length = size_t(kyNewsBigEndian16(data + at));
        if (length < 2 || at + length > size) return false;
        if (kyNewsIsFrameMarker(marker)) {
            // Length (2), precision (1), height (2) and width (2) make up these 7 bytes.
            if (length < 7) return false;
            height = kyNewsBigEndian16(data + at + 3);
            width = kyNewsBigEndian16(data + at + 5);
            return true;
        }
        at += length;
    }
    return false;
}

bool KyUINewsImageDecoder::decodeJpeg(const uint8_t* data, size_t size, KyArray<uint8_t>& rgba, int32_t& width,
                                      int32_t& height) {
    int32_t w = 0, h = 0;
    if (!peekJpegSize(data, size, w, h) || !sidesAllowed(w, h)) return false;
    KyArray<uint8_t> rgb;
    // The codec overwrites the peeked sides, so they are checked again. At 4096 by 4096 the RGBA
    // size is 67108864, which fits an int32_t.
    if (!KyJpegCodec::decodeJpeg(data, int64_t(size), rgb, &w, &h) || !sidesAllowed(w, h) ||
        rgb.size() != w * h * 3)
        return false;
    rgba.resize(w * h * 4);
    const uint8_t* in = rgb.data();
    uint8_t* out = rgba.data();
    for (int32_t i = 0; i < w * h; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    }
    width = w;
    height = h;
    return true;
}

bool KyUINewsImageDecoder::decodeTga(const uint8_t* data, size_t size, KyArray<uint8_t>& rgba, int32_t& width,
                                     int32_t& height) {
    if (size < size_t(KyTgaImage::kHeaderSize)) return false;
    // TGA sides are stored low byte first: 80 02 gives 640.
    const int32_t w = int32_t(data[12]) | int32_t(data[13]) << 8, h = int32_t(data[14]) | int32_t(data[15]) << 8;
    if (!sidesAllowed(w, h)) return false;
    KyTgaImage image;
    if (image.load(data, int64_t(size)) != KyTgaImage::kLoaded) return false;
    const int32_t bits = image.getBitsPerPixel();
    if (image.getPalette() || (bits != 8 && bits != 24 && bits != 32)) return false;
    // Stored bottom row first: the texture wants the top row first.
    image.flipRows();
    if (!image.toRgba(rgba) || rgba.size() != image.getWidth() * image.getHeight() * 4) return false;
    width = image.getWidth();
    height = image.getHeight();
    return true;
}

bool KyUINewsImageDecoder::decode(const uint8_t* data, size_t size, KyArray<uint8_t>& rgba, int32_t& width,
                                  int32_t& height) {
    width = height = 0;
    rgba.clear();
    if (!data || size == 0 || size > kMaxBytes) return false;
    if (decodeJpeg(data, size, rgba, width, height) || decodeTga(data, size, rgba, width, height)) return true;
    width = height = 0;
    rgba.clear();
    return false;
}
