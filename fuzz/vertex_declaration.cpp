// libs: ky_gfx
// Baked vertex declarations: any bytes must read or be refused, and what reads
// must have every element inside its stream's stride and write back to a
// declaration that reads equal.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyVertexDeclarationParams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KyBinaryDataReader reader(data, int32_t(size));
    KyVertexDeclarationParams params;
    if (!params.read(reader)) {
        if (!params.elements.empty() || !params.strides.empty()) std::abort();
        return 0;
    }
    for (const KyVertexElement& e : params.elements)
        if (e.stream >= params.strides.size() ||
            e.offset + KyVertexDeclarationParams::elementSize(e.type) > params.strides[e.stream])
            std::abort();
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    params.write(writer);
    KyBinaryDataReader again(bytes.data(), bytes.size());
    KyVertexDeclarationParams back;
    if (!back.read(again) || back != params) std::abort();
    return 0;
}
