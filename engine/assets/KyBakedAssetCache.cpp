/*
 * Stores baked assets as single files and reads them back. bakeAndCacheAsset writes a fixed-size
 * header, the dependency block and the possibly compressed data; loadBakedAsset reads them in that
 * order and rejects a file whose header disagrees with the registry, the source hash or the file's
 * size. It does not judge whether the dependencies are still current: it returns them, and the
 * caller checks. Both build the path through getBakedAssetPath, and the file service is used for
 * writing when there is one, plain C++ files otherwise.
 */
#include "KyBakedAssetCache.h"

#include "KyAssetBakeParams.h"
#include "KyAssetTypeInfo.h"
#include "KyFile.h"
#include "KyFileReadStream.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyLzma.h"
#include "KySnappy.h"
#include "KyZlib.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Decodes the stored bytes from the open file into data (sized to the raw size).
bool decodeData(KyFileReadStream& file, const KyBakedAssetHeader& h, KyArray<uint8_t>& data) {
    // The raw size comes from the file, so it is bounded before it decides how much memory to
    // allocate.
    if (h.rawSize > kBakedAssetMaxRawSize) return false;
    data.resize(int32_t(h.rawSize));
    uint32_t len = h.rawSize;
    switch (h.compression) {
    case KyAssetCompression::kZlib:
        // len goes in as the room available and comes back as the bytes produced, so a stream that
        // decodes to fewer bytes than the header promises fails.
        return KyZlib::uncompressFromFile(file, h.storedSize, data.data(), len) && len == h.rawSize;
    case KyAssetCompression::kLzma:
        return KyLzma::uncompressFromFile(file, h.storedSize, data.data(), len) && len == h.rawSize;
    case KyAssetCompression::kSnappy:
        return KySnappy::uncompressFromFile(file, h.storedSize, data.data(), h.rawSize);
    default:
        // Any other code is read as uncompressed data, for which both sizes must agree.
        return h.storedSize == h.rawSize && file.read(data.data(), h.rawSize) == h.rawSize;
    }
}

// Writes a whole file through the file service when there is one; a file that
// cannot be opened is not an error (the cache is then not written).
bool writeFile(const std::string& path, const uint8_t* const parts[3], const uint32_t sizes[3]) {
    bool ok = true;
    if (KyFile* files = KyFile::instance()) {
        KyFileHandle* handle = files->open(path, KyFile::kModeWrite);
        if (!handle) return true;
        for (int i = 0; i < 3; ++i)
            if (sizes[i] && files->write(handle, parts[i], int32_t(sizes[i])) != int32_t(sizes[i])) ok = false;
        // close comes first in the expression so that the handle is closed even after a failed
        // write.
        return files->close(handle) && ok;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return true;
    for (int i = 0; i < 3; ++i)
        if (sizes[i] && std::fwrite(parts[i], 1, sizes[i], f) != sizes[i]) ok = false;
    return std::fclose(f) == 0 && ok;
}

bool createFolder(const std::string& folder) {
    if (KyFile* files = KyFile::instance()) return files->createDirectory(folder);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories returns false for a folder that already exists, so the result is taken
    // from the folder being there.
    return std::filesystem::is_directory(folder, ec);
}

}  // namespace

KyBakedAssetCache::KyBakedAssetCache(std::string base, const KyJsonContainer& gameInfo, TypeLookup types)
    : m_base(std::move(base)), m_gameInfo(gameInfo), m_types(std::move(types)) {}

// Without a file service the base is empty and the result true, meaning the working directory. It
// is false only for a "host:" root with an empty save path.
bool KyBakedAssetCache::baseFor(const KyFile* files, std::string& base) {
    base.clear();
    if (!files) return true;
    const std::string& root = files->getRootPath();
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    if (root.rfind("host:", 0) != 0) {
        base = root;
        return true;
    }
    base = files->getSavePath();
    return !base.empty();
}

std::string KyBakedAssetCache::getBakedAssetPath(const std::string& platform, const std::string& sku,
                                                 const char* type, const char* name, const std::string& language) {
    char hex[24];
    // The hash is printed without leading zeros, at most 16 digits, so the buffer has room to
    // spare. A French variant differs from its base only by the ending "_fr".
    std::snprintf(hex, sizeof hex, "%" PRIx64, hashFnv64(name));
    std::string path = "BakedAssets/" + platform + "/" + sku + "/" + type + "/" + hex;
    if (!language.empty()) path += "_" + language;
    return path;
}

uint32_t KyBakedAssetCache::hashSourceFile(const std::string& relativePath) {
    if (KyFile* files = KyFile::instance()) return files->hashFile(files->getRootPath() + relativePath, kFnv32Basis);
    KyFileReadStream file;
    if (!file.open(relativePath.c_str())) return kFnv32Basis;
    KyArray<uint8_t> bytes;
    bytes.resize(int32_t(file.size()));
    // A short read gives the same value as a file that cannot be opened. An empty file hashes to
    // the basis as well, as no byte changes it.
    if (file.read(bytes.data(), file.size()) != file.size()) return kFnv32Basis;
    return hashFnv32(bytes.data(), bytes.size(), kFnv32Basis);
}

bool KyBakedAssetCache::loadBakedAsset(const std::string& platform, const std::string& sku, const char* type,
                                       const char* name, const std::string& language, uint32_t sourceHash,
                                       KyBakedAssetHeader& header, KyAssetDependencies& dependencies,
                                       KyArray<uint8_t>& data, Mode mode) const {
    // The out parameters are filled along the way, so header, dependencies and data mean something
    // only when the result is true.
    const KyAssetTypeInfo* info = type && name ? findType(type) : nullptr;
    if (!info) return false;
    const std::string path = m_base + getBakedAssetPath(platform, sku, type, name, language);
    KyFileReadStream file;
    if (!file.open(path.c_str()) || file.size() < kBakedAssetHeaderSize) return false;
    uint8_t bytes[kBakedAssetHeaderSize];
    if (file.read(bytes, kBakedAssetHeaderSize) != kBakedAssetHeaderSize) return false;
    header = readBakedAssetHeader(bytes);
    // The sizes are added in 64 bits: stored sizes near 4 GiB must not wrap
    // around to agree with a small file.
    const uint64_t expected = uint64_t(kBakedAssetHeaderSize) + header.infoSize + header.storedSize;
    if (header.magic != kBakedAssetMagic || header.version != kBakedAssetVersion ||
        header.typeVersion != uint32_t(info->version) || expected != file.size() || header.sourceHash != sourceHash)
        return false;
    KyArray<uint8_t> block;
    block.resize(header.infoSize);
    // The block lies between header and data, so it is read in every mode to bring the file to the
    // stored bytes. Its 16-bit size keeps it under 64 KiB.
    if (file.read(block.data(), header.infoSize) != header.infoSize) return false;
    if (!dependencies.read(block.data(), header.infoSize)) return false;
    switch (mode) {
    case kHeaderOnly:
        return true;
    case kStoredData:
        // The stored size is bounded before it is narrowed to a signed 32-bit size. The data hash
        // is not checked in this mode, since it covers the decoded bytes.
        if (header.storedSize > kBakedAssetMaxRawSize) return false;
        data.resize(int32_t(header.storedSize));
        return file.read(data.data(), header.storedSize) == header.storedSize;
    case kDecodedData:
        break;
    }
    if (!decodeData(file, header, data)) {
        data.clear();
        return false;
    }
    return hashFnv32(data.data(), data.size(), kFnv32Basis) == header.dataHash;
}

KyAssetCompression::Allowed KyBakedAssetCache::allowedCompressions(const KyAssetTypeInfo& type,
                                                                   const std::string& platform,
                                                                   const std::string& sku) const {
    // A default Allowed permits no codec, so the data is stored as it is.
    if (!type.compressible || sku == "Editor") return KyAssetCompression::Allowed();
    return KyAssetCompression::allowedFor(m_gameInfo, platform, sku);
}

bool KyBakedAssetCache::bakeAndCacheAsset(const std::string& platform, const std::string& sku, const char* type,
                                          const char* name, const std::string& language, uint32_t sourceHash,
                                          const KyAssetBakeParams& params) const {
    const KyAssetTypeInfo* info = type && name ? findType(type) : nullptr;
    if (!info) return false;
    KyArray<uint8_t> block;
    params.dependencies.write(block);
    // infoSize has 16 bits: a block of 65535 bytes fits, one of 65536 would be recorded as 0.
    if (block.size() > 0xffff) return false;
    const uint32_t rawSize = uint32_t(params.output.size());
    std::vector<uint8_t> stored;
    const uint16_t code =
        KyAssetCompression::compressBest(params.output.data(), rawSize, allowedCompressions(*info, platform, sku), stored);

    KyBakedAssetHeader header;
    header.magic = kBakedAssetMagic;
    header.version = kBakedAssetVersion;
    header.typeVersion = uint32_t(info->version);
    header.rawSize = rawSize;
    header.storedSize = uint32_t(stored.size());
    header.sourceHash = sourceHash;
    // Taken over the raw output, so the hash stays the same whichever codec wins; bakeDependency
    // hands this value on.
    header.dataHash = hashFnv32(params.output.data(), int32_t(rawSize), kFnv32Basis);
    header.infoSize = uint16_t(block.size());
    header.compression = code;
    uint8_t head[kBakedAssetHeaderSize];
    writeBakedAssetHeader(header, head);

    const std::string path = m_base + getBakedAssetPath(platform, sku, type, name, language);
    // Cuts after the last slash, leaving the type's folder. The result is not needed: if the
    // folder is missing, opening the file fails and writeFile treats the cache as not written.
    createFolder(path.substr(0, path.rfind('/') + 1));
    // The order must match the reads in loadBakedAsset. If a write stops early, the file's size no
    // longer equals the sum of the three parts and the next load is a miss.
    const uint8_t* const parts[3] = {head, block.data(), stored.data()};
    const uint32_t sizes[3] = {kBakedAssetHeaderSize, uint32_t(block.size()), header.storedSize};
    return writeFile(path, parts, sizes);
}
