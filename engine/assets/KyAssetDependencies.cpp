/*
 * Records what a baked asset was made from and decides later whether its cached bytes still hold.
 * Names and paths are gathered first, resolve then stamps them with hashes, and write stores the
 * result. On a later run read restores the lists and isUpToDate compares the stamps with the
 * present state, walking down through the cache files of the dependencies.
 */
#include "KyAssetDependencies.h"

#include "KyAssetSourceDB.h"
#include "KyBakedAssetCache.h"
#include "KyBakedAssetFormat.h"
#include "KyLeCursor.h"

#include <cstring>

namespace {

constexpr uint32_t kMaxListCount = 65536;

void put32(KyArray<uint8_t>& out, uint32_t v) {
    const int32_t at = out.size();
    out.resize(at + 4);
    kyWriteLe32(out.data() + at, v);
}

void putText(KyArray<uint8_t>& out, const std::string& s) {
    const int32_t at = out.size();
    out.resize(at + int32_t(s.size()) + 1);
    std::memcpy(out.data() + at, s.c_str(), s.size() + 1);
}

// A list count; one above the limit is taken as written in the other byte
// order, and the list's fields with it.
bool readCount(KyLeCursor& r, uint32_t& n) {
    // The flag may still be set from the previous list. A count is read in plain order first, so
    // each list settles its byte order for itself.
    r.swapped = false;
    if (!r.u32(n)) return false;
    // A count of 3 in the other byte order reads as 0x03000000 (50331648), which is over the
    // limit, and swaps back to 3. A value still over the limit after the swap fails the read.
    if (n > kMaxListCount) {
        n = kySwap32(n);
        r.swapped = true;
    }
    return n <= kMaxListCount;
}

}  // namespace

void KyAssetDependencies::addAsset(const std::string& type, const std::string& name) {
    for (const AssetDependency& d : m_assets)
        if (d.type == type && d.name == name) return;
    m_assets.push_back({type, name, 0, 0});
}

void KyAssetDependencies::addFile(const std::string& path) {
    for (const FileDependency& d : m_files)
        if (d.path == path) return;
    m_files.push_back({path, 0});
}

void KyAssetDependencies::clear() {
    m_assets.clear();
    m_files.clear();
}

void KyAssetDependencies::write(KyArray<uint8_t>& out) const {
    put32(out, uint32_t(m_assets.size()));
    for (const AssetDependency& d : m_assets) {
        putText(out, d.type);
        putText(out, d.name);
        put32(out, d.sourceHash);
        put32(out, d.dataHash);
    }
    put32(out, uint32_t(m_files.size()));
    for (const FileDependency& d : m_files) {
        putText(out, d.path);
        put32(out, d.fileHash);
    }
}

bool KyAssetDependencies::read(const uint8_t* data, uint32_t size) {
    clear();
    KyLeCursor r{data, size};
    uint32_t n = 0;
    bool ok = readCount(r, n);
    for (uint32_t i = 0; ok && i < n; ++i) {
        AssetDependency d;
        ok = r.text(d.type) && r.text(d.name) && r.u32(d.sourceHash) && r.u32(d.dataHash);
        // Reading stops at the first field that fails, so a half-read record is not stored.
        if (ok) m_assets.push_back(std::move(d));
    }
    ok = ok && readCount(r, n);
    for (uint32_t i = 0; ok && i < n; ++i) {
        FileDependency d;
        ok = r.text(d.path) && r.u32(d.fileHash);
        if (ok) m_files.push_back(std::move(d));
    }
    if (!ok) clear();
    return ok;
}

bool KyAssetDependencies::resolve(const std::string& platform, const std::string& sku, const std::string& language,
                                  KyAssetSourceDB& sources) {
    for (AssetDependency& d : m_assets) {
        d.sourceHash = sources.getSourceHash(d.type.c_str(), d.name.c_str());
        // Baking fills dataHash in place. A failure returns at once, leaving later assets and the
        // files without fresh hashes.
        if (!sources.bakeDependency(platform, sku, language, d.type.c_str(), d.name.c_str(), d.dataHash))
            return false;
    }
    for (FileDependency& d : m_files) d.fileHash = KyBakedAssetCache::hashSourceFile(d.path);
    return true;
}

bool KyAssetDependencies::isUpToDate(const KyBakedAssetCache& cache, const std::string& platform,
                                     const std::string& sku, const std::string& language, const Current& current,
                                     int depth) const {
    // The outermost call has depth 0, so depth 32 is still examined and depth 33 counts as stale.
    if (depth > kMaxDepth) return false;
    for (const AssetDependency& d : m_assets) {
        if (!current.sourceHash || current.sourceHash(d.type, d.name) != d.sourceHash) return false;
        const std::string variant = current.variant ? current.variant(d.type, d.name, language) : language;
        KyBakedAssetHeader header;
        KyAssetDependencies inner;
        KyArray<uint8_t> none;
        if (!cache.loadBakedAsset(platform, sku, d.type.c_str(), d.name.c_str(), variant, d.sourceHash, header, inner,
                                  none, KyBakedAssetCache::kHeaderOnly))
            return false;
        if (header.dataHash != d.dataHash) return false;
        // The wanted language is passed down rather than this dependency's variant, because a
        // nested asset may have a variant where its parent has just the base.
        if (!inner.isUpToDate(cache, platform, sku, language, current, depth + 1)) return false;
    }
    for (const FileDependency& d : m_files)
        if (KyBakedAssetCache::hashSourceFile(d.path) != d.fileHash) return false;
    return true;
}
