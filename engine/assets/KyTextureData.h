#pragma once
// The CPU-side form of a texture: one image in one of seventeen pixel formats
// with its whole mip chain in one byte block, level 0 first. Baked texture
// records carry it beside their device format code; the devices upload level
// i from getLevelData(i) with getLevelRowSize(i) as the row pitch.
//
// Level i is max(width >> i, 1) × max(height >> i, 1) pixels; block formats
// store ceil(w / block width) × ceil(h / block height) blocks per level. Row 0
// of the source image is row 0 of every level (the top, on these devices).
//
// Serialised form (little-endian u32 each): format, width, height, block
// width, block height, level count, data length, then the data bytes.
#include "KyArray.h"

#include <cstdint>

class KyBinaryDataReader;
class KyBinaryDataWriter;
class KyTgaImage;

// Handed to block encoders; their meaning is the encoder's. The texture-data
// asset passes params {0, 0, 4, 2}.
struct KyTextureEncoderSettings {
    uint8_t flags = 0;  // bit 0 goes to the PVRTC encoder
    int32_t params[4] = {0, 0, 0, 0};
};

class KyTextureData {
public:
    enum Format : int32_t {
        FORMAT_NONE = 0,
        FORMAT_RGBA = 1,         // r, g, b, a bytes
        FORMAT_ARGB = 2,         // a, r, g, b
        FORMAT_RGB = 3,          // r, g, b
        FORMAT_RG = 4,           // r, g
        FORMAT_R = 5,            // r (grey for grey images)
        FORMAT_ETC1 = 6,         // 8-byte blocks
        FORMAT_DXT1 = 7,         // 8-byte blocks
        FORMAT_DXT1A = 8,        // 8-byte blocks, 1-bit alpha
        FORMAT_DXT5 = 9,         // 16-byte blocks
        FORMAT_PVRTC_RGB = 10,   // 4 bits per pixel, levels padded to 8 × 8
        FORMAT_PVRTC_RGBA = 11,
        FORMAT_RGB565 = 12,      // LE word: r 15–11, g 10–5, b 4–0
        FORMAT_RGBA5551 = 13,    // LE word: r 15–11, g 10–6, b 5–1, a 0
        FORMAT_RGBA4444 = 14,    // LE word: r 15–12, g 11–8, b 7–4, a 3–0
        FORMAT_GR_SIGNED = 15,   // g − 128, r − 128
        FORMAT_RG_SIGNED = 16,   // r − 128, g − 128
        FORMAT_ASTC = 17,        // 16-byte blocks of block width × block height
    };

    // Largest width or height, level count and data block read() accepts.
    static constexpr int32_t kMaxDimension = 65536;
    static constexpr int32_t kMaxLevels = 32;
    static constexpr int32_t kMaxBlockSize = 16;

    KyTextureData();

    // Format, size and level count become 0 and the data is freed; the block
    // size stays.
    void clear();

    // `rgba`: width × height pixels of r, g, b, a bytes, row 0 first. With
    // `createMips` the chain runs down to 1 × 1. False for PVRTC (no encoder
    // here; also a non-square image), a size below 1 or a chain larger than
    // 2 GiB; the header and a zeroed block are already set when PVRTC fails.
    // Block formats other than PVRTC keep zero bytes (no encoders here).
    bool create(const uint8_t* rgba, int32_t width, int32_t height, int32_t format, bool createMips,
                const KyTextureEncoderSettings& settings);
    // Converts the image with KyTgaImage::toRgba; false (record untouched)
    // when the conversion refuses it.
    bool createFromImage(const KyTgaImage& image, int32_t format, bool createMips,
                         const KyTextureEncoderSettings& settings);

    // Level addresses and sizes are recomputed from the header on each call.
    uint8_t* getLevelData(int32_t level);
    const uint8_t* getLevelData(int32_t level) const;
    int32_t getLevelSize(int32_t level) const;
    int32_t getLevelRowSize(int32_t level) const;
    int32_t getLevelWidth(int32_t level) const;
    int32_t getLevelHeight(int32_t level) const;
    int32_t getTotalSize() const;

    // Reads the serialised form; a skip count > 0 below the level count drops
    // that many of the largest levels (width and height shift with them).
    // False, with the record cleared, when the stream is short or its header
    // does not describe its data (sizes, level and block counts out of range,
    // or a data length other than the levels' sum).
    bool read(KyBinaryDataReader& reader, int32_t skipLevels);
    void write(KyBinaryDataWriter& writer) const;

    int32_t getFormat() const { return m_format; }
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    int32_t getBlockWidth() const { return m_blockWidth; }
    int32_t getBlockHeight() const { return m_blockHeight; }
    int32_t getLevelCount() const { return m_levelCount; }
    const KyArray<uint8_t>& getData() const { return m_data; }

    // floor(log2(max(width, height))) + 1: a full chain; 0 for sizes below 1.
    static int32_t fullChainLevels(int32_t width, int32_t height);
    // Bytes of one level of `format` at lw × lh; 0 for unknown codes.
    static int64_t levelSizeOf(int32_t format, int32_t lw, int32_t lh, int32_t blockWidth, int32_t blockHeight);
    static int64_t rowSizeOf(int32_t format, int32_t lw, int32_t blockWidth);

private:
    int64_t levelOffset(int32_t level) const;
    int64_t totalSize64() const;
    // Writes one level from an RGBA8 image of that level's size.
    void convertLevel(int32_t level, const uint8_t* rgba);
    // Levels 1 … level count − 1 from the float image of level 0, each from
    // the float image of the level above so rounding does not accumulate.
    void buildMipLevels(const float* level0);

    int32_t m_format = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_blockWidth = 4;
    int32_t m_blockHeight = 4;
    int32_t m_levelCount = 0;
    KyArray<uint8_t> m_data;
};
