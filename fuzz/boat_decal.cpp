// libs: ky_game_gfx
// The boat decal composite over arbitrary texture data: the input is split in
// two serialised texture records (decal and number; either may fail to read
// and then stands for a missing picture) and a colour byte block. Whatever
// the sizes, formats and level counts, composing must not read past the
// pictures' data, and what it makes must be a power-of-two image whose
// levels each hold their own size with a transparent frame.
#include "KyBinaryDataReader.h"
#include "KyGameGfxUtil.h"
#include "KyTextureData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 14) return 0;
    KyGameGfxUtil::BoatDecal colors;
    colors.color1 = KyColor(data[0], data[1], data[2], 255);
    colors.color2 = KyColor(data[3], data[4], data[5], 255);
    colors.color3 = KyColor(data[6], data[7], data[8], 255);
    const bool useDecal = data[9] & 1, useNumber = data[9] & 2;
    const size_t split = size_t(data[10]) << 8 | data[11];
    data += 12;
    size -= 12;
    const size_t first = split < size ? split : size;
    KyTextureData decal, number;
    KyBinaryDataReader a(data, int32_t(first));
    KyBinaryDataReader b(data + first, int32_t(size - first));
    const bool decalRead = useDecal && decal.read(a, 0);
    const bool numberRead = useNumber && number.read(b, 0);
    // Decal pictures are shipped content; pictures far beyond any shipped one
    // (over a million texels) only make the composite's allocations exceed
    // the fuzzer's memory limit.
    const auto huge = [](const KyTextureData& t) { return int64_t(t.getWidth()) * int64_t(t.getHeight()) > (1 << 20); };
    if ((decalRead && huge(decal)) || (numberRead && huge(number))) return 0;
    KyGameGfxUtil::DecalImage image;
    if (!KyGameGfxUtil::composeBoatDecal(decalRead ? &decal : nullptr, numberRead ? &number : nullptr, colors, image))
        return 0;
    if (image.width <= 0 || image.height <= 0 || (image.width & (image.width - 1)) || (image.height & (image.height - 1)))
        std::abort();
    for (size_t l = 0; l < image.levels.size(); ++l) {
        const int w = image.width >> l > 1 ? image.width >> l : 1, h = image.height >> l > 1 ? image.height >> l : 1;
        if (image.levels[l].size() != size_t(w) * size_t(h) * 4) std::abort();
        if (image.levels[l][3] != 0 || image.levels[l].back() != 0) std::abort();
    }
    return 0;
}
