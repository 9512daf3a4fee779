#pragma once
// What one asset's baked bytes depend on: other assets (by type and name) and
// source files (paths relative to the file root). Both lists keep insertion
// order and hold no duplicates; hashes stay 0 until resolve fills them.
//
// Stored as the info block of a baked-asset cache file: u32 asset count, then
// per asset its type and name (zero-terminated), source hash and data hash
// (u32); u32 file count, then per file its path (zero-terminated) and hash.
// Little-endian; a count above 65536 is read as written in the other byte
// order, and so are the fields of its list.
#include "KyArray.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KyAssetSourceDB;
class KyBakedAssetCache;

class KyAssetDependencies {
public:
    struct AssetDependency {
        std::string type;
        std::string name;
        uint32_t sourceHash = 0;
        uint32_t dataHash = 0;
    };
    struct FileDependency {
        std::string path;
        uint32_t fileHash = 0;
    };

    // What a dependency is compared against: the current content hash of an
    // asset's unbaked data (0 for an unknown asset), and the language whose
    // cache file holds the asset for a wanted language (the language itself
    // when the asset has a variant for it, else the base, "").
    struct Current {
        std::function<uint32_t(const std::string& type, const std::string& name)> sourceHash;
        std::function<std::string(const std::string& type, const std::string& name, const std::string& language)>
            variant;
    };

    // Deeper chains of asset dependencies than this are taken as stale, which
    // keeps a damaged or cyclic set of cache files from recursing without end.
    static constexpr int kMaxDepth = 32;

    void addAsset(const std::string& type, const std::string& name);
    void addFile(const std::string& path);

    const std::vector<AssetDependency>& getAssets() const { return m_assets; }
    const std::vector<FileDependency>& getFiles() const { return m_files; }
    void clear();

    // Appends the info block.
    void write(KyArray<uint8_t>& out) const;
    // Replaces both lists with the block's; false (lists emptied) when the
    // block ends early or a string runs past it.
    bool read(const uint8_t* data, uint32_t size);

    // Fills the hashes: each asset dependency's source hash from the sources
    // and its data hash by baking it there (KyAssetSourceDB::bakeDependency),
    // each file's hash from the file under the file root. False when a
    // dependency does not bake.
    bool resolve(const std::string& platform, const std::string& sku, const std::string& language,
                 KyAssetSourceDB& sources);

    // True when every asset dependency still has its recorded source hash, its
    // cache file (for platform, SKU and the variant's language) reads with
    // that hash and the recorded data hash, and is itself up to date; and
    // every file still hashes as recorded. Reads headers and info blocks only.
    bool isUpToDate(const KyBakedAssetCache& cache, const std::string& platform, const std::string& sku,
                    const std::string& language, const Current& current, int depth = 0) const;

private:
    std::vector<AssetDependency> m_assets;
    std::vector<FileDependency> m_files;
};
