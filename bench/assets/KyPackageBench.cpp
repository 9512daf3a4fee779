// Decoding the sample package's entries through KyPackage, per codec, next to
// the codec library's own one-call decode of the very same compressed bytes.
// bytes_per_second counts decoded (raw) bytes in both.
#include "KyHash.h"
#include "KyMemoryReadStream.h"
#include "KyPackage.h"
#include "KyPackageWriter.h"

#include <benchmark/benchmark.h>
#include <lzma/LzmaDec.h>
#include <snappy.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One package entry in both forms: the size of the raw bytes sizes the library decoder's output,
// and the stored bytes are its input.
struct Entry {
    std::vector<uint8_t> raw;
    std::vector<uint8_t> stored;  // compressed with the codec under test
};

// Everything the benchmarks need for one codec; rawBytes is the decoded total of one pass over the
// entries, from which throughput is worked out.
struct CodecSet {
    KyArray<uint8_t> packageBytes;
    std::vector<Entry> entries;
    int64_t rawBytes = 0;
};

// The sample package's entries, decoded once.
const std::vector<std::vector<uint8_t>>& sampleEntries() {
    // The lambda runs on the first call only, so the package is opened and decoded once; if it
    // cannot be opened, the process exits with code 1.
    static const std::vector<std::vector<uint8_t>> entries = [] {
        std::vector<std::vector<uint8_t>> out;
        std::string path = std::string(KY_BINARY_DIR) + "/content/Assets.apf";
        KyPackage p;
        if (!p.open(path.c_str())) {
            std::fprintf(stderr, "bench: cannot open %s\n", path.c_str());
            std::exit(1);
        }
        for (const auto& [key, entry] : p.getDirectory()) {
            KyArray<uint8_t> data;
            // rfind with position 0 is a prefix test: "Assets/a" takes the zlib path,
            // "Data/Assets/a" does not.
            bool ok = key.rfind("Assets/", 0) == 0 ? p.readZlibEntry(entry, data) : p.readEntry(entry, data);
            // An entry that fails to decode is left out, so the codecs are compared on the
            // readable ones.
            if (ok) out.emplace_back(data.begin(), data.end());
        }
        return out;
    }();
    return entries;
}

// The sample entries re-packed with one codec.
const CodecSet& codecSet(uint16_t code) {
    // The codec code is the index, so it must be 0 to 3. The static array never moves, which keeps
    // the returned references valid.
    static CodecSet sets[4];
    CodecSet& s = sets[code];
    // A set with entries was built by an earlier call, so both decoders of a codec work on the
    // same bytes.
    if (!s.entries.empty()) return s;
    KyPackageWriter w;
    int i = 0;
    // The running number gives each entry a key of its own.
    for (const auto& raw : sampleEntries())
        w.addEntry("KyBench/entry" + std::to_string(i++), raw.data(), uint32_t(raw.size()), 1, code);
    w.build(s.packageBytes);
    KyPackage p;
    p.open(std::make_unique<KyMemoryReadStream>(s.packageBytes.data(), uint32_t(s.packageBytes.size())));
    for (const auto& [key, entry] : p.getDirectory()) {
        (void)key;
        Entry e;
        e.raw.resize(entry.rawSize);
        // Entry offsets count from the start of the package image, so the compressed bytes can be
        // copied straight out of it for the library decoder.
        const uint8_t* base = s.packageBytes.data() + entry.offset;
        e.stored.assign(base, base + entry.storedSize);
        KyArray<uint8_t> data;
        p.readEntry(entry, data);
        // The raw bytes come from reading the new package back, which pairs them with their own
        // stored bytes whatever order the directory lists them in.
        e.raw.assign(data.begin(), data.end());
        s.rawBytes += int64_t(entry.rawSize);
        s.entries.push_back(std::move(e));
    }
    return s;
}

// Opening the package and copying its directory happen before the timed loop, and one output
// buffer serves all reads, so the loop measures readEntry.
void packageDecode(benchmark::State& state, uint16_t code) {
    const CodecSet& s = codecSet(code);
    KyPackage p;
    p.open(std::make_unique<KyMemoryReadStream>(s.packageBytes.data(), uint32_t(s.packageBytes.size())));
    std::vector<KyPackageEntry> entries;
    for (const auto& [key, entry] : p.getDirectory()) entries.push_back(entry);
    KyArray<uint8_t> data;
    for (auto _ : state) {
        for (const KyPackageEntry& e : entries) {
            if (!p.readEntry(e, data)) state.SkipWithError("entry failed");
            benchmark::DoNotOptimize(data.data());
        }
    }
    // Decoded bytes are counted, not compressed ones, so rates of codecs with different
    // compression ratios can be compared.
    state.SetBytesProcessed(state.iterations() * s.rawBytes);
}

// The LZMA decoder takes its allocator as a pair of callbacks; their first argument is the
// allocator object, which plain malloc and free do not need.
void* lzmaAlloc(void*, size_t n) { return std::malloc(n); }
void lzmaFree(void*, void* p) { std::free(p); }

// Chooses the decoder by codec code: 1 is zlib, 2 is LZMA, and anything else is taken as snappy.
void libraryDecode(benchmark::State& state, uint16_t code) {
    const CodecSet& s = codecSet(code);
    std::vector<uint8_t> out;
    ISzAlloc alloc = {lzmaAlloc, lzmaFree};
    for (auto _ : state) {
        for (const Entry& e : s.entries) {
            // The extra byte keeps the buffer from being empty when an entry has no raw bytes.
            out.resize(e.raw.size() + 1);
            bool ok = false;
            if (code == 1) {
                // uncompress reads len as the room available and overwrites it with the decoded
                // length, so it is set afresh for each entry.
                uLongf len = out.size();
                ok = uncompress(out.data(), &len, e.stored.data(), e.stored.size()) == Z_OK;
            } else if (code == 2) {
                // The stored bytes begin with the LZMA properties, which are passed separately, so
                // the input length leaves them out: with 5 property bytes, 105 stored bytes hold
                // 100 of compressed data.
                SizeT outLen = e.raw.size(), inLen = e.stored.size() - LZMA_PROPS_SIZE;
                ELzmaStatus status;
                ok = LzmaDecode(out.data(), &outLen, e.stored.data() + LZMA_PROPS_SIZE, &inLen, e.stored.data(),
                                LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &alloc) == SZ_OK;
            } else {
                // RawUncompress is given no output size, so the buffer must already hold the whole
                // raw entry.
                ok = snappy::RawUncompress(reinterpret_cast<const char*>(e.stored.data()), e.stored.size(),
                                           reinterpret_cast<char*>(out.data()));
            }
            if (!ok) state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * s.rawBytes);
}

// The entry hash's pass alone over the same decoded bytes: what a read costs
// at least when the codec is much faster than the hash.
void hashAlone(benchmark::State& state, uint16_t code) {
    const CodecSet& s = codecSet(code);
    for (auto _ : state) {
        for (const Entry& e : s.entries)
            benchmark::DoNotOptimize(hashFnv32(e.raw.data(), int32_t(e.raw.size()), kFnv32Basis));
    }
    state.SetBytesProcessed(state.iterations() * s.rawBytes);
}

// The number passed here selects both the packing codec and the library decoder, so the two lines
// of a pair must use the same one.
BENCHMARK_CAPTURE(packageDecode, zlib, uint16_t(1));
BENCHMARK_CAPTURE(libraryDecode, zlib, uint16_t(1));
BENCHMARK_CAPTURE(packageDecode, lzma, uint16_t(2));
BENCHMARK_CAPTURE(libraryDecode, lzma, uint16_t(2));
BENCHMARK_CAPTURE(packageDecode, snappy, uint16_t(3));
BENCHMARK_CAPTURE(libraryDecode, snappy, uint16_t(3));
BENCHMARK_CAPTURE(hashAlone, snappy, uint16_t(3));

}  // namespace

BENCHMARK_MAIN();
