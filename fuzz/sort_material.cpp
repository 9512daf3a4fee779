// libs: ky_gfx
// Sort-material descriptions from baked materials: any bytes must read or be
// refused leaving the description empty, and what reads must write back to a
// description with the same hashes.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyGfxSortMaterialDesc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KyBinaryDataReader reader(data, int32_t(size));
    KyGfxSortMaterialDesc desc;
    if (!desc.read(reader)) {
        if (desc.getConstantCount() != 0 || desc.getTextureCount() != 0) std::abort();
        return 0;
    }
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    desc.write(writer);
    KyBinaryDataReader again(bytes.data(), bytes.size());
    KyGfxSortMaterialDesc back;
    if (!back.read(again) || back.getConstantsHash() != desc.getConstantsHash() ||
        back.getTexturesHash() != desc.getTexturesHash())
        std::abort();
    for (int i = 0; i < back.getTextureCount(); ++i)
        if (!back.findTexture(back.getTexture(i).sampler)) std::abort();
    return 0;
}
