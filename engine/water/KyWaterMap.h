#pragma once
// An 8-bit map stretched over a surface's rectangle, read as a 0-to-1 factor.
// Texel (i, j) is byte i + width * j. The blob form is the map's baked body:
// width and height as little-endian 32-bit values, then width * height bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

class KyWaterMapAsset;

class KyWaterMap {
public:
    // The values of a loaded water-map asset; false (map untouched) for an
    // empty asset or one the blob reader would refuse.
    static bool readAsset(const KyWaterMapAsset& asset, KyWaterMap& out);
    // Refuses (false, map untouched) a blob that is short, has a zero or
    // oversized side, or carries trailing bytes.
    static bool readBlob(const uint8_t* data, size_t size, KyWaterMap& out);
    static std::vector<uint8_t> writeBlob(int32_t width, int32_t height, const std::vector<uint8_t>& texels);

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    // Indices are clamped into the map.
    uint8_t texel(int32_t i, int32_t j) const;

    static constexpr int32_t kMaxSide = 8192;

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint8_t> m_texels;
};
