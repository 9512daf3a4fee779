// libs: ky_assets
// Arbitrary bytes decoded as a TGA and as a JPEG; the decoded images are then
// converted to every texture format (with and without mips), flipped and
// halved as the texture bakes do.
#include "KyJpegCodec.h"
#include "KyTextureData.h"
#include "KyTgaImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyTgaImage image;
    if (image.load(data, int64_t(size)) == KyTgaImage::kLoaded) {
        KyArray<uint8_t> rgba;
        if (image.toRgba(rgba) && image.getWidth() <= 256 && image.getHeight() <= 256) {
            for (int32_t format = KyTextureData::FORMAT_RGBA; format <= KyTextureData::FORMAT_ASTC; ++format)
                for (bool mips : {false, true}) {
                    KyTextureData texture;
                    texture.create(rgba.data(), image.getWidth(), image.getHeight(), format, mips, {});
                }
        }
        image.flipRows();
        image.halve(2);
    }
    KyArray<uint8_t> rgb;
    int32_t width = 0, height = 0;
    KyJpegCodec::decodeJpeg(data, int64_t(size), rgb, &width, &height);
    return 0;
}
