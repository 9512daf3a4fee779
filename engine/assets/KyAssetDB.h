#pragma once
// The catalogue of every asset that exists for the running SKU: per type the
// list of asset names, per asset a KyAssetInfo, the language list and the two
// package readers (main and expansion). Built once when the asset factory
// starts, from the main package or from the unbaked asset lists; main thread.
#include "KyArray.h"
#include "KyPackage.h"

class KyJsonContainer;

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct KyAssetInfo {
    // Content hash of the unbaked data; 0 for assets read from a package.
    uint32_t sourceHash = 0;
    // Bit i: the asset has a variant for the language at position i of the language list.
    uint32_t languageMask = 0;
    // Set when the factory first loads the asset; never cleared.
    bool used = false;
};

class KyAssetDB {
public:
    // Result of reading the package's metadata entry.
    enum MetaDataResult { kMetaDataMissing = 0, kMetaDataRead = 1, kMetaDataFailed = 2 };

    KyAssetDB() = default;
    KyAssetDB(const KyAssetDB&) = delete;
    KyAssetDB& operator=(const KyAssetDB&) = delete;

    // FNV-1a-32 over the type name, continued over the asset name.
    static uint32_t assetKey(const char* type, const char* name);

    KyAssetInfo* findAssetInfo(const char* type, const char* name);
    // The asset names of a type; an empty list for a type without assets.
    const std::vector<std::string>& getAssetNames(const char* type) const;
    const std::map<std::string, std::vector<std::string>>& getNamesByType() const { return m_namesByType; }
    const KyArray<uint32_t>& getLanguages() const { return m_languages; }
    // Position of the language code's hash in the language list (first match), or -1.
    int32_t findLanguage(const char* code) const;
    // True when the asset has a variant for the language code; its package key
    // then ends in the code.
    bool hasLanguageVariant(const KyAssetInfo& info, const char* code) const;

    const std::string& getSku() const { return m_sku; }
    void setSku(const std::string& sku) { m_sku = sku; }

    // Source hash of an asset's unbaked data.
    static uint32_t sourceHash(const KyJsonContainer& data);

    // Fills languages, names and records from the package's asset list (raw
    // bytes of Assets/AssetData). False, with the catalogue emptied, when the
    // bytes run out before the list does.
    bool readAssetList(const uint8_t* data, uint32_t size);

    // The asset list in the package's layout: languages, then every type in
    // name order with its names in list order and their language masks.
    void writeAssetList(KyArray<uint8_t>& out) const;

    // Adds one type's assets from its type asset file (asset name -> unbaked
    // data), for this database's SKU on platform "Steam". gameInfo is the
    // parsed "GameInfo.json" ("Languages", "AssetRules"). Assets whose
    // "#Filter" rule is false are skipped, except under the SKU "Editor".
    // False on an empty name, a repeated key or a filter that does not parse.
    bool addSourceAssets(const char* type, const KyJsonContainer& typeFile, const KyJsonContainer& gameInfo);

    // The unpackaged road's build: reads the asset-list file named by
    // gameInfo "Package"/"Assets" and, for every registered type it lists (in
    // ascending name order), that type's asset file; paths are relative to
    // root. False when a file cannot be read as JSON or a type fails to add.
    bool loadFromSources(const KyJsonContainer& gameInfo, const std::string& root, const std::string& sku,
                         const std::vector<std::string>& registeredTypes);

    // The package road's build: opens the main package, takes its SKU and reads
    // its asset list (none: an empty catalogue). False on any failure.
    bool loadFromPackage(const char* path);
    // Decodes the package's metadata entry (a baked container) into bytes.
    MetaDataResult readPackageMetaData(KyArray<uint8_t>& bytes);
    bool openExpansionPackage(const char* path) { return m_expansionPackage.open(path); }
    bool isPackaged() const { return m_mainPackage.isOpen(); }
    KyPackage& getMainPackage() { return m_mainPackage; }
    KyPackage& getExpansionPackage() { return m_expansionPackage; }

    // Reads an asset's baked bytes from the main package, else the expansion
    // package: the entry must exist under type/name+suffix (no fallback to the
    // base entry), carry the given type version, decode to its raw size and
    // match its hash. An entry of another type version is logged and not
    // read. An entry that fails to decode or to match its hash is logged
    // (entry and package) and noted with the system service as damaged
    // content; `damaged` (when given) tells that case from the others.
    bool readPackagedAsset(const char* type, const char* name, const char* suffix, uint16_t version,
                           KyArray<uint8_t>& data, bool* damaged = nullptr);

private:
    void clearCatalogue();

    std::string m_sku;
    std::unordered_map<uint32_t, KyAssetInfo> m_records;
    std::map<std::string, std::vector<std::string>> m_namesByType;
    KyArray<uint32_t> m_languages;
    KyPackage m_mainPackage;
    KyPackage m_expansionPackage;
};
