// libs: ky_core
// Save blobs as the platform's storage brings them back ("user.dat",
// "settings.dat", cloud copies): header, sizes, check, inflate and the binary
// JSON body must all refuse damage cleanly. Each input runs three times: as
// given; with its magic, packed size and check repaired, so that mutations
// reach the inflater; and deflated behind a correct header, so that they reach
// the body reader. Whatever reads must save and read back equal.
#include "KyHash.h"
#include "KyJsonBinaryWriter.h"
#include "KyStorageManager.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void writeLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Bytes the zlib stream inflates to, when it is whole and at most `limit`.
bool inflatedSize(const uint8_t* data, size_t size, uint32_t limit, uint32_t& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    uint8_t chunk[4096];
    int rc = Z_OK;
    while (rc == Z_OK && stream.total_out <= limit) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
    }
    out = uint32_t(stream.total_out);
    inflateEnd(&stream);
    return rc == Z_STREAM_END && out <= limit;
}

void readAndResave(const uint8_t* data, size_t size) {
    KyJsonContainer doc;
    std::string errors;
    if (!KyStorageManager::readBlob(data, uint32_t(size), doc, &errors)) return;
    KyArray<uint8_t> blob;
    if (!KyStorageManager::writeBlob(doc, blob)) return;  // a body over the raw limit after re-encoding
    KyJsonContainer again;
    if (!KyStorageManager::readBlob(blob.data(), uint32_t(blob.size()), again)) std::abort();
    std::vector<uint8_t> first(KyJsonBinaryWriter::measure(doc)), second(KyJsonBinaryWriter::measure(again));
    uint32_t firstSize = uint32_t(first.size()), secondSize = uint32_t(second.size());
    KyJsonBinaryWriter writer;
    if (!writer.write(doc, first.data(), firstSize) || !writer.write(again, second.data(), secondSize) ||
        first != second)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    readAndResave(data, size);
    const uint32_t header = KyStorageManager::kHeaderSize;

    if (size >= header) {
        std::vector<uint8_t> fixed(data, data + size);
        const uint32_t packed = uint32_t(size) - header;
        const uint8_t magic[4] = {'0', 'H', 'M', 'S'};
        std::copy(magic, magic + 4, fixed.begin());
        // The stream's own size when it inflates whole, so the body reader is
        // reached; else a small claimed size (a large one only costs the
        // reader a zeroed buffer per run).
        uint32_t raw = 0;
        if (!inflatedSize(fixed.data() + header, packed, 1u << 20, raw)) raw = readLe32(&fixed[4]) % 65536;
        writeLe32(&fixed[4], raw);
        writeLe32(&fixed[8], packed);
        writeLe32(&fixed[12], hashFnv32(fixed.data() + header, int32_t(packed), kFnv32Basis));
        readAndResave(fixed.data(), fixed.size());
    }

    uLongf packed = compressBound(uLong(size));
    std::vector<uint8_t> wrapped(header + packed);
    if (compress(wrapped.data() + header, &packed, data, uLong(size)) != Z_OK) return 0;
    wrapped.resize(header + packed);
    const uint8_t magic[4] = {'0', 'H', 'M', 'S'};
    std::copy(magic, magic + 4, wrapped.begin());
    writeLe32(&wrapped[4], uint32_t(size));
    writeLe32(&wrapped[8], uint32_t(packed));
    writeLe32(&wrapped[12], hashFnv32(wrapped.data() + header, int32_t(packed), kFnv32Basis));
    readAndResave(wrapped.data(), wrapped.size());
    return 0;
}
