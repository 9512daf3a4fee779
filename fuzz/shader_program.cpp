// libs: ky_gfx
// Baked shader programs from asset packages: any bytes must read or be refused
// with a reason, and whatever reads must write a program that reads back and
// writes the same bytes again.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyShaderProgramData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KyBinaryDataReader reader(data, int32_t(size));
    KyShaderProgramData program;
    const char* error = nullptr;
    if (!program.read(reader, &error)) {
        if (!error) std::abort();
        return 0;
    }
    KyArray<uint8_t> first;
    KyBinaryDataWriter writer(&first);
    program.write(writer);
    KyBinaryDataReader again(first.data(), first.size());
    KyShaderProgramData back;
    if (!back.read(again, &error)) std::abort();
    KyArray<uint8_t> second;
    KyBinaryDataWriter secondWriter(&second);
    back.write(secondWriter);
    if (first.size() != second.size() || (first.size() && std::memcmp(first.data(), second.data(), first.size())))
        std::abort();
    return 0;
}
