// libs: ky_core
// Binary JSON blobs from cloud saves: any bytes must read or fail cleanly, and
// whatever reads must write a blob that reads back to the same bytes (bytes,
// not values: NaN is never equal to itself).
#include "KyJsonBinaryReader.h"
#include "KyJsonBinaryWriter.h"
#include "KyJsonContainer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyJsonBinaryReader reader;
    KyJsonContainer doc;
    if (!reader.read(doc, data, uint32_t(size))) return 0;
    std::vector<uint8_t> blob(KyJsonBinaryWriter::measure(doc));
    uint32_t used = uint32_t(blob.size());
    KyJsonBinaryWriter writer;
    if (!writer.write(doc, blob.data(), used)) std::abort();
    KyJsonContainer again;
    if (!reader.read(again, blob.data(), used)) std::abort();
    std::vector<uint8_t> second(KyJsonBinaryWriter::measure(again));
    uint32_t secondUsed = uint32_t(second.size());
    if (!writer.write(again, second.data(), secondUsed) || second != blob) std::abort();
    return 0;
}
