#pragma once
// The per-platform, per-SKU cache of baked assets ("BakedAssets") that a run
// without a package loads from and the source database bakes into. One file
// per asset and language variant:
//   <base>BakedAssets/<platform>/<sku>/<type>/<hex FNV-1a-64 of the name>[_<language>]
// in the layout of KyBakedAssetFormat.h. A file is valid only while its header
// version, type version and source hash match and its dependencies are up to
// date; anything else is a cache miss, never an error. Main thread.
#include "KyArray.h"
#include "KyAssetCompression.h"
#include "KyAssetDependencies.h"
#include "KyBakedAssetFormat.h"

#include <functional>
#include <string>

class KyFile;
class KyJsonContainer;
struct KyAssetBakeParams;
struct KyAssetTypeInfo;

class KyBakedAssetCache {
public:
    // The registry record of a type, or null for an unregistered one.
    using TypeLookup = std::function<const KyAssetTypeInfo*(const char* typeName)>;

    // What loadBakedAsset reads: the header and info block only, also the
    // stored bytes as they are, or also the decoded data.
    enum Mode { kHeaderOnly = 0, kStoredData = 1, kDecodedData = 2 };

    // base: the folder the "BakedAssets" tree lies in (ending in "/", or empty
    // for the working directory). gameInfo (its "Platforms" settings) must
    // outlive the cache.
    KyBakedAssetCache(std::string base, const KyJsonContainer& gameInfo, TypeLookup types);

    // The base the file service gives: its root path, or its save path when
    // the root is served by the development host ("host:"); empty, with
    // false, when there is none to use.
    static bool baseFor(const KyFile* files, std::string& base);

    // Path of an asset's cache file relative to the base.
    static std::string getBakedAssetPath(const std::string& platform, const std::string& sku, const char* type,
                                         const char* name, const std::string& language);

    // FNV-1a-32 over a source file's bytes under the file root; the basis
    // 0x811c9dc5 when it cannot be opened.
    static uint32_t hashSourceFile(const std::string& relativePath);

    const std::string& getBase() const { return m_base; }
    const KyAssetTypeInfo* findType(const char* typeName) const { return m_types ? m_types(typeName) : nullptr; }

    // Reads an asset's cache file for the given source hash. False on a
    // missing, short or inconsistent file (sizes that disagree with the file,
    // another version, type version or source hash), a short read, a decoder
    // failure or, decoding, a raw size or data hash that does not match.
    bool loadBakedAsset(const std::string& platform, const std::string& sku, const char* type, const char* name,
                        const std::string& language, uint32_t sourceHash, KyBakedAssetHeader& header,
                        KyAssetDependencies& dependencies, KyArray<uint8_t>& data, Mode mode) const;

    // The codecs a file of this type may use for the target: none for a type
    // that is not compressible or under the SKU "Editor", else those of the
    // game description (KyAssetCompression::allowedFor).
    KyAssetCompression::Allowed allowedCompressions(const KyAssetTypeInfo& type, const std::string& platform,
                                                    const std::string& sku) const;

    // Writes the bake's output with its dependency lists, compressed with the
    // smallest allowed codec. True when the file was written whole, and also
    // when it cannot be opened for writing (the cache is then simply not
    // written); false for an unregistered type, an info block too large for
    // its 16-bit size or an incomplete write.
    bool bakeAndCacheAsset(const std::string& platform, const std::string& sku, const char* type, const char* name,
                           const std::string& language, uint32_t sourceHash, const KyAssetBakeParams& params) const;

private:
    std::string m_base;
    const KyJsonContainer& m_gameInfo;
    TypeLookup m_types;
};
