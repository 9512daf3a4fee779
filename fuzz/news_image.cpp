// libs: ky_ui
// Arbitrary bytes as a downloaded news image: the decoder's checks and the
// news-image entity building its texture on the recording device, as a
// news project's load would. A texture is built only within the size caps,
// with one level of exactly its RGBA bytes.
#include "KyArray.h"
#include "KyDataUtil.h"
#include "KyJsonContainer.h"
#include "KyNullGfx.h"
#include "KyNullTexture.h"
#include "KyProperty.h"
#include "KyUINewsImageDecoder.h"
#include "KyUINewsImageEntity.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KyNullGfx* gfx = [] {
        KyNullGfx* device = KyNullGfx::create();
        device->init(nullptr);
        return device;
    }();
    (void)gfx;
    KyArray<uint8_t> rgba;
    int32_t width = 0, height = 0;
    const bool decoded = KyUINewsImageDecoder::decode(data, size, rgba, width, height);
    if (decoded && (width <= 0 || height <= 0 || width > KyUINewsImageDecoder::kMaxSide ||
                    height > KyUINewsImageDecoder::kMaxSide || rgba.size() != width * height * 4))
        abort();
    KyArray<uint8_t> blob;
    blob.resize(int32_t(size));
    if (size) std::memcpy(blob.data(), data, size);
    KyJsonContainer value;
    KyDataUtil::putValue(value, blob);
    auto* news = new KyUINewsImageEntity();
    news->findProperty("Image File")->setValue(value, false);
    news->buildTexture();
    auto* texture = dynamic_cast<KyNullTexture*>(news->getTexture());
    if (decoded != (texture != nullptr)) abort();
    if (texture && (texture->getWidth() != width || texture->getHeight() != height || texture->getLevelCount() != 1 ||
                    texture->getLevel(0).size() != size_t(rgba.size())))
        abort();
    news->removeRef();
    return 0;
}
