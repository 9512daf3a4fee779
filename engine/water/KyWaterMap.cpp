/*
 * Converts byte maps to and from their blob form and reads single texels. An asset is first
 * written as a blob and then read back, so both sources pass the same checks.
 */
#include "KyWaterMap.h"

#include "KyWaterMapAsset.h"

#include <algorithm>

namespace {
// The top byte is widened first, because shifting a value of 128 or more by 24 would overflow a
// signed int.
uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
void writeU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(uint8_t(v >> s));
}
}  // namespace

bool KyWaterMap::readBlob(const uint8_t* data, size_t size, KyWaterMap& out) {
    if (!data || size < 8) return false;
    const uint32_t w = readU32(data), h = readU32(data + 4);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    // The size is known to be at least 8 here, so the subtraction cannot wrap. A 3 by 2 map needs
    // exactly 14 bytes.
    if (size - 8 != size_t(w) * h) return false;
    // The map is written only after the last check.
    out.m_width = int32_t(w);
    out.m_height = int32_t(h);
    out.m_texels.assign(data + 8, data + size);
    return true;
}

std::vector<uint8_t> KyWaterMap::writeBlob(int32_t width, int32_t height, const std::vector<uint8_t>& texels) {
    std::vector<uint8_t> out;
    writeU32(out, uint32_t(width));
    writeU32(out, uint32_t(height));
    out.insert(out.end(), texels.begin(), texels.end());
    return out;
}

uint8_t KyWaterMap::texel(int32_t i, int32_t j) const {
    // Besides giving empty maps a value, this keeps clamp from getting an upper limit of -1 below
    // its lower limit of 0.
    if (m_texels.empty()) return 0;
    i = std::clamp(i, 0, m_width - 1);
    j = std::clamp(j, 0, m_height - 1);
    return m_texels[size_t(i) + size_t(m_width) * size_t(j)];
}

bool KyWaterMap::readAsset(const KyWaterMapAsset& asset, KyWaterMap& out) {
    const KyArray<uint8_t>& values = asset.getValues();
    const std::vector<uint8_t> blob = writeBlob(int32_t(asset.getWidth()), int32_t(asset.getHeight()),
                                                std::vector<uint8_t>(values.begin(), values.end()));
    return readBlob(blob.data(), blob.size(), out);
}
