/*
 * Holds a texture as one byte array with its mip levels packed one after another, largest first,
 * and converts, stores and restores it. Sizes and offsets are not stored but computed from the
 * format, base size, block size and level count, so these fields must be set before a size or
 * level pointer is asked for. create fills level 0 from RGBA pixels and derives the smaller levels
 * from the same pixels; read and write move the fields and the bytes through a binary stream.
 */
#include "KyTextureData.h"

#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyTgaImage.h"
#include "KyVector4.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Rounds up, so a partly covered block counts whole: 5 pixels in blocks of 4 give (5 + 3) / 4 = 2.
int64_t blocksAcross(int32_t size, int32_t block) { return block > 0 ? (int64_t(size) + block - 1) / block : 0; }

// Rounds half away from zero, then clamps: 0.5 scales to 127.5, becomes 128.0 with the offset and
// is returned as 128.
uint8_t roundToByte(float v) {
    float scaled = v * 255.0f;
    scaled += scaled > 0.0f ? 0.5f : -0.5f;
    int value = int(scaled);  // truncates toward zero
    return uint8_t(std::clamp(value, 0, 255));
}

// Stores the low byte first, whatever the byte order of the machine.
void putWord(uint8_t* out, uint32_t word) {
    out[0] = uint8_t(word & 0xff);
    out[1] = uint8_t(word >> 8);
}

}  // namespace

KyTextureData::KyTextureData() = default;

void KyTextureData::clear() {
    m_format = 0;
    m_width = 0;
    m_height = 0;
    m_levelCount = 0;
    m_data = KyArray<uint8_t>();
}

// Counts the halvings of the larger side down to 1: for 5 × 3 the side goes 5, 2, 1, which gives 3
// levels.
int32_t KyTextureData::fullChainLevels(int32_t width, int32_t height) {
    int32_t largest = std::max(width, height);
    if (largest < 1) return 0;
    int32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Block formats count whole blocks, so a 1 × 1 DXT1 level with 4 × 4 blocks still takes 8 bytes.
// PVRTC is counted at 4 bits per pixel over at least 8 × 8 pixels, hence no less than 32 bytes. A
// format outside the list has size 0.
int64_t KyTextureData::levelSizeOf(int32_t format, int32_t lw, int32_t lh, int32_t blockWidth, int32_t blockHeight) {
    int64_t pixels = int64_t(lw) * lh;
    int64_t blocks = blocksAcross(lw, blockWidth) * blocksAcross(lh, blockHeight);
    switch (format) {
    case FORMAT_RGBA:
    case FORMAT_ARGB: return pixels * 4;
    case FORMAT_RGB: return pixels * 3;
    case FORMAT_RG:
    case FORMAT_RGB565:
    case FORMAT_RGBA5551:
    case FORMAT_RGBA4444:
    case FORMAT_GR_SIGNED:
    case FORMAT_RG_SIGNED: return pixels * 2;
    case FORMAT_R: return pixels;
    case FORMAT_ETC1:
    case FORMAT_DXT1:
    case FORMAT_DXT1A: return blocks * 8;
    case FORMAT_DXT5:
    case FORMAT_ASTC: return blocks * 16;
    case FORMAT_PVRTC_RGB:
    case FORMAT_PVRTC_RGBA: return (int64_t(std::max(lw, 8)) * std::max(lh, 8) * 4 + 7) / 8;
    default: return 0;
    }
}

// For block formats this is one row of blocks, not of pixels: a DXT5 level 8 pixels wide with
// blocks 4 wide gives 2 * 16 = 32 bytes.
int64_t KyTextureData::rowSizeOf(int32_t format, int32_t lw, int32_t blockWidth) {
    switch (format) {
    case FORMAT_RGBA:
    case FORMAT_ARGB: return int64_t(lw) * 4;
    case FORMAT_RGB: return int64_t(lw) * 3;
    case FORMAT_RG:
    case FORMAT_RGB565:
    case FORMAT_RGBA5551:
    case FORMAT_RGBA4444:
    case FORMAT_GR_SIGNED:
    case FORMAT_RG_SIGNED: return int64_t(lw) * 2;
    case FORMAT_R: return lw;
    case FORMAT_ETC1:
    case FORMAT_DXT1:
    case FORMAT_DXT1A:
    case FORMAT_PVRTC_RGB:
    case FORMAT_PVRTC_RGBA: return blocksAcross(lw, blockWidth) * 8;
    case FORMAT_DXT5:
    case FORMAT_ASTC: return blocksAcross(lw, blockWidth) * 16;
    default: return 0;
    }
}

int32_t KyTextureData::getLevelWidth(int32_t level) const {
    // The level limit keeps the shift within the 32-bit type, and the floor of 1 serves chains
    // with unequal sides: level 2 of an 8 × 2 texture is 2 × 1.
    return level >= 0 && level < 31 ? std::max(m_width >> level, 1) : 1;
}

int32_t KyTextureData::getLevelHeight(int32_t level) const {
    return level >= 0 && level < 31 ? std::max(m_height >> level, 1) : 1;
}

int32_t KyTextureData::getLevelSize(int32_t level) const {
    if (level < 0 || level >= m_levelCount) return 0;
    return int32_t(levelSizeOf(m_format, getLevelWidth(level), getLevelHeight(level), m_blockWidth, m_blockHeight));
}

int32_t KyTextureData::getLevelRowSize(int32_t level) const {
    if (level < 0 || level >= m_levelCount) return 0;
    return int32_t(rowSizeOf(m_format, getLevelWidth(level), m_blockWidth));
}

// Sums the levels in front of the given one; passing the level count gives the total. A 4 × 4 RGBA
// chain has offsets 0, 64 and 80 and a total of 84.
int64_t KyTextureData::levelOffset(int32_t level) const {
    int64_t offset = 0;
    for (int32_t i = 0; i < level && i < m_levelCount; ++i)
        offset += levelSizeOf(m_format, getLevelWidth(i), getLevelHeight(i), m_blockWidth, m_blockHeight);
    return offset;
}

int64_t KyTextureData::totalSize64() const { return levelOffset(m_levelCount); }

int32_t KyTextureData::getTotalSize() const { return int32_t(totalSize64()); }

uint8_t* KyTextureData::getLevelData(int32_t level) {
    if (level < 0 || level >= m_levelCount || m_data.empty()) return nullptr;
    return m_data.data() + levelOffset(level);
}

const uint8_t* KyTextureData::getLevelData(int32_t level) const {
    if (level < 0 || level >= m_levelCount || m_data.empty()) return nullptr;
    return m_data.data() + levelOffset(level);
}

// --- creation -------------------------------------------------------------------

bool KyTextureData::create(const uint8_t* rgba, int32_t width, int32_t height, int32_t format, bool createMips,
                           const KyTextureEncoderSettings&) {
    if (!rgba || width < 1 || height < 1) return false;
    // No ASTC encoder chooses another block size, so every format keeps 4 × 4.
    m_blockWidth = 4;
    m_blockHeight = 4;
    m_format = format;
    m_width = width;
    m_height = height;
    m_levelCount = createMips ? fullChainLevels(width, height) : 1;
    int64_t total = totalSize64();
    // Checked in 64 bits before the total is narrowed for the array: 32768 × 32768 RGBA pixels
    // need 4294967296 bytes, which is past the limit.
    if (total > INT32_MAX) {
        clear();
        return false;
    }
    m_data.resize(int32_t(total));
    if (total > 0) std::memset(m_data.data(), 0, size_t(total));

    if (format == FORMAT_PVRTC_RGB || format == FORMAT_PVRTC_RGBA) {
        // A square image is the encoder's precondition; there is no encoder.
        return false;
    }
    convertLevel(0, rgba);
    if (m_levelCount > 1) {
        std::vector<float> level0(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < level0.size(); ++i) level0[i] = float(rgba[i]) * (1.0f / 255.0f);
        buildMipLevels(level0.data());
    }
    return true;
}

bool KyTextureData::createFromImage(const KyTgaImage& image, int32_t format, bool createMips,
                                    const KyTextureEncoderSettings& settings) {
    KyArray<uint8_t> rgba;
    if (!image.toRgba(rgba)) return false;
    return create(rgba.data(), image.getWidth(), image.getHeight(), format, createMips, settings);
}

void KyTextureData::convertLevel(int32_t level, const uint8_t* rgba) {
    uint8_t* out = getLevelData(level);
    if (!out) return;
    int64_t pixels = int64_t(getLevelWidth(level)) * getLevelHeight(level);
    for (int64_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgba + i * 4;
        uint8_t r = p[0], g = p[1], b = p[2], a = p[3];
        switch (m_format) {
        case FORMAT_RGBA: std::memcpy(out + i * 4, p, 4); break;
        case FORMAT_ARGB:
            out[i * 4 + 0] = a;
            out[i * 4 + 1] = r;
            out[i * 4 + 2] = g;
            out[i * 4 + 3] = b;
            break;
        case FORMAT_RGB:
            out[i * 3 + 0] = r;
            out[i * 3 + 1] = g;
            out[i * 3 + 2] = b;
            break;
        case FORMAT_RG:
            out[i * 2 + 0] = r;
            out[i * 2 + 1] = g;
            break;
        case FORMAT_R: out[i] = r; break;
        // Each channel drops its low bits to fit the word: r 255, g 128, b 0 gives 31 << 11 | 32
        // << 5 = 0xFC00, stored as 00 FC.
        case FORMAT_RGB565: putWord(out + i * 2, uint32_t(r >> 3) << 11 | uint32_t(g >> 2) << 5 | (b >> 3)); break;
        case FORMAT_RGBA5551:
            putWord(out + i * 2, uint32_t(r >> 3) << 11 | uint32_t(g >> 3) << 6 | uint32_t(b >> 3) << 1 | (a >> 7));
            break;
        case FORMAT_RGBA4444:
            putWord(out + i * 2, uint32_t(r >> 4) << 12 | uint32_t(g >> 4) << 8 | uint32_t(b >> 4) << 4 | (a >> 4));
            break;
        case FORMAT_GR_SIGNED:
            // Subtracting 128 recentres the byte as a signed one: 128 is stored as 0, 255 as 127,
            // and 0 as 0x80, which reads as -128.
            out[i * 2 + 0] = uint8_t(g - 128);
            out[i * 2 + 1] = uint8_t(r - 128);
            break;
        case FORMAT_RG_SIGNED:
            out[i * 2 + 0] = uint8_t(r - 128);
            out[i * 2 + 1] = uint8_t(g - 128);
            break;
        default:
            // Block formats: no encoder here, so the level keeps its zeros.
            return;
        }
    }
}

// Averages 2 × 2 pixels of the level above for each new pixel. The float result, not the rounded
// bytes, feeds the next level, so rounding errors do not add up down the chain.
void KyTextureData::buildMipLevels(const float* level0) {
    std::vector<float> previous(level0, level0 + size_t(m_width) * size_t(m_height) * 4);
    for (int32_t n = 1; n < m_levelCount; ++n) {
        int32_t pw = getLevelWidth(n - 1), ph = getLevelHeight(n - 1);
        int32_t w = getLevelWidth(n), h = getLevelHeight(n);
        std::vector<float> next(size_t(w) * size_t(h) * 4);
        std::vector<uint8_t> bytes(next.size());
        for (int32_t y = 0; y < h; ++y) {
            // The clamp matters once a side is down to 1: both samples then take the same row or
            // column, and the average still has four terms.
            int32_t y0 = std::min(2 * y, ph - 1), y1 = std::min(2 * y + 1, ph - 1);
            for (int32_t x = 0; x < w; ++x) {
                int32_t x0 = std::min(2 * x, pw - 1), x1 = std::min(2 * x + 1, pw - 1);
                const float* a = &previous[(size_t(y0) * pw + x0) * 4];
                const float* b = &previous[(size_t(y0) * pw + x1) * 4];
                const float* c = &previous[(size_t(y1) * pw + x0) * 4];
                const float* d = &previous[(size_t(y1) * pw + x1) * 4];
                size_t o = (size_t(y) * w + x) * 4;
                for (int k = 0; k < 4; ++k) {
                    next[o + k] = (a[k] + b[k] + c[k] + d[k]) * 0.25f;
                    bytes[o + k] = roundToByte(next[o + k]);
                }
            }
        }
        convertLevel(n, bytes.data());
        previous.swap(next);
    }
}

// --- serialisation --------------------------------------------------------------

bool KyTextureData::read(KyBinaryDataReader& reader, int32_t skipLevels) {
    clear();
    uint32_t header[6] = {};
    uint32_t length = 0;
    for (uint32_t& field : header)
        if (!reader.read(field)) return false;
    if (!reader.read(length)) return false;
    // The comparison is unsigned, so a negative value stored in a field turns large and is
    // refused. Block sizes start at 1 because they are used as divisors.
    if (header[1] > uint32_t(kMaxDimension) || header[2] > uint32_t(kMaxDimension) || header[3] < 1 ||
        header[3] > uint32_t(kMaxBlockSize) || header[4] < 1 || header[4] > uint32_t(kMaxBlockSize) ||
        header[5] > uint32_t(kMaxLevels))
        return false;
    m_format = int32_t(header[0]);
    m_width = int32_t(header[1]);
    m_height = int32_t(header[2]);
    m_blockWidth = int32_t(header[3]);
    m_blockHeight = int32_t(header[4]);
    m_levelCount = int32_t(header[5]);
    int64_t total = totalSize64();
    // The stored length must equal the size the header implies, and that many bytes must be left,
    // before memory is taken for them.
    if (int64_t(length) != total || total > reader.remaining()) {
        clear();
        return false;
    }
    int64_t skipped = 0;
    // A skip that would leave no level is ignored. Skipping 2 levels of a 256 × 256 RGBA chain
    // passes over 262144 + 65536 = 327680 bytes and leaves 64 × 64 as the base.
    if (skipLevels > 0 && skipLevels < m_levelCount) skipped = levelOffset(skipLevels);
    else skipLevels = 0;
    reader.skip(int32_t(skipped));
    m_data.resize(int32_t(total - skipped));
    if (!reader.readData(m_data.data(), int32_t(total - skipped))) {
        clear();
        return false;
    }
    // The fields change only now because the offsets above needed the full chain. The kept levels
    // retain their sizes, since shifting by 2 and then by 1 equals shifting by 3.
    if (skipLevels > 0) {
        m_width >>= skipLevels;
        m_height >>= skipLevels;
        m_levelCount -= skipLevels;
    }
    return true;
}

// The order and width of these words must match what read takes. After a read that skipped levels,
// only the kept ones are written.
void KyTextureData::write(KyBinaryDataWriter& writer) const {
    writer.writeValue(uint32_t(m_format));
    writer.writeValue(uint32_t(m_width));
    writer.writeValue(uint32_t(m_height));
    writer.writeValue(uint32_t(m_blockWidth));
    writer.writeValue(uint32_t(m_blockHeight));
    writer.writeValue(uint32_t(m_levelCount));
    writer.writeArray(m_data);
}
