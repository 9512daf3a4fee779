/*
 * Holds the catalogue of assets: names grouped by type, and one record per asset under a hash of
 * type and name. It is filled either from the binary list inside a package or from the JSON
 * sources, and both ways build the same keys, so lookups work alike afterwards. Language masks are
 * bit sets indexed by position in the language list, which therefore has to be in place before
 * masks are made or tested. The SKU is also set before sources are added, because filters and
 * language variants depend on it. Asset bytes are fetched separately from the opened packages.
 */
#include "KyAssetDB.h"

#include "KyAssetFilterExpression.h"
#include "KyAssetRules.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLeCursor.h"
#include "KyLog.h"
#include "KyPlatformName.h"
#include "KySys.h"

#include <algorithm>

#include <cstring>

uint32_t KyAssetDB::assetKey(const char* type, const char* name) {
    // The type's hash seeds the name's, so loops over one type can hash the type once and continue
    // from there for each name.
    return hashFnv32(name, hashFnv32(type));
}

KyAssetInfo* KyAssetDB::findAssetInfo(const char* type, const char* name) {
    auto it = m_records.find(assetKey(type, name));
    // Points into m_records, so it must not be kept across clearCatalogue.
    return it == m_records.end() ? nullptr : &it->second;
}

const std::vector<std::string>& KyAssetDB::getAssetNames(const char* type) const {
    // Static so that the reference returned for an unknown type stays valid after the call.
    static const std::vector<std::string> kNone;
    auto it = m_namesByType.find(type);
    return it == m_namesByType.end() ? kNone : it->second;
}

// The answer doubles as the bit number in languageMask: with en, fr and de listed, "de" gives 2.
int32_t KyAssetDB::findLanguage(const char* code) const {
    uint32_t h = hashFnv32(code);
    for (int32_t i = 0; i < m_languages.size(); ++i)
        if (m_languages[i] == h) return i;
    return -1;
}

bool KyAssetDB::hasLanguageVariant(const KyAssetInfo& info, const char* code) const {
    int32_t i = findLanguage(code);
    // The range check comes before the shift, since shifting a 32-bit mask by 32 or more is
    // undefined. A mask of 5 has bits 0 and 2, so index 1 answers false.
    return i >= 0 && i < 32 && (info.languageMask >> i & 1u) != 0;
}

void KyAssetDB::clearCatalogue() {
    m_records.clear();
    m_namesByType.clear();
    m_languages.clear();
}

// Layout: language count and hashes, type count, then for each type its zero-terminated name,
// asset count, and a name and mask per asset. A malformed list empties the whole catalogue, so no
// half-read one remains.
bool KyAssetDB::readAssetList(const uint8_t* data, uint32_t size) {
    KyLeCursor r{data, size};
    uint32_t languageCount = 0;
    // Each hash takes 4 bytes, so 40 bytes left allow at most 10 languages. This bounds the loop
    // below, whose reads need no check of their own.
    if (!r.u32(languageCount) || languageCount > r.left / 4) {
        clearCatalogue();
        return false;
    }
    for (uint32_t i = 0; i < languageCount; ++i) {
        uint32_t h = 0;
        r.u32(h);
        m_languages.push_back(h);
    }
    uint32_t typeCount = 0;
    if (!r.u32(typeCount)) {
        clearCatalogue();
        return false;
    }
    for (uint32_t t = 0; t < typeCount; ++t) {
        std::string type;
        uint32_t assetCount = 0;
        // Each asset takes at least a zero byte and its mask.
        if (!r.text(type) || !r.u32(assetCount) || assetCount > r.left / 5) {
            clearCatalogue();
            return false;
        }
        std::vector<std::string>& names = m_namesByType[type];
        names.assign(assetCount, std::string());
        uint32_t typeHash = hashFnv32(type.c_str());
        for (uint32_t a = 0; a < assetCount; ++a) {
            uint32_t mask = 0;
            if (!r.text(names[a]) || !r.u32(mask)) {
                clearCatalogue();
                return false;
            }
            // The list carries no source hash, so only the mask is filled in here.
            m_records[hashFnv32(names[a].c_str(), typeHash)].languageMask = mask;
        }
    }
    return true;
}

// Appends the layout readAssetList expects; any change to one must be made in the other. Source
// hashes are not written.
void KyAssetDB::writeAssetList(KyArray<uint8_t>& out) const {
    auto put32 = [&out](uint32_t v) {
        // Take the offset before growing and the pointer after, because resizing may move the
        // storage.
        int32_t at = out.size();
        out.resize(at + 4);
        kyWriteLe32(out.data() + at, v);
    };
    auto putText = [&out](const std::string& s) {
        int32_t at = out.size();
        // One extra byte for the terminating zero: "Boat" takes 5.
        out.resize(at + int32_t(s.size()) + 1);
        std::memcpy(out.data() + at, s.c_str(), s.size() + 1);
    };
    put32(uint32_t(m_languages.size()));
    for (uint32_t h : m_languages) put32(h);
    put32(uint32_t(m_namesByType.size()));
    for (const auto& [type, names] : m_namesByType) {
        putText(type);
        put32(uint32_t(names.size()));
        uint32_t typeHash = hashFnv32(type.c_str());
        for (const std::string& name : names) {
            putText(name);
            auto it = m_records.find(hashFnv32(name.c_str(), typeHash));
            // A name without a record still gets a mask, which keeps the entries in step with the
            // count written above.
            put32(it == m_records.end() ? 0 : it->second.languageMask);
        }
    }
}

bool KyAssetDB::loadFromPackage(const char* path) {
    if (!m_mainPackage.open(path)) return false;
    m_sku = m_mainPackage.getSku();
    KyPackageEntry entry;
    switch (m_mainPackage.findEntry("Assets", "AssetData", "", entry)) {
    case KyPackage::kNotFound:
        // A package without an asset list still opens successfully and adds nothing to the
        // catalogue; only a failed seek or read is an error.
        return true;
    case KyPackage::kSeekFailed:
        return false;
    case KyPackage::kFound:
        break;
    }
    KyArray<uint8_t> list;
    if (!m_mainPackage.readZlibEntry(entry, list)) return false;
    return readAssetList(list.data(), uint32_t(list.size()));
}

// Keeps an absent entry apart from one that exists but cannot be read, so the caller can treat the
// two differently.
KyAssetDB::MetaDataResult KyAssetDB::readPackageMetaData(KyArray<uint8_t>& bytes) {
    KyPackageEntry entry;
    switch (m_mainPackage.findEntry("Assets", "MetaData", "", entry)) {
    case KyPackage::kNotFound:
        return kMetaDataMissing;
    case KyPackage::kSeekFailed:
        return kMetaDataFailed;
    case KyPackage::kFound:
        break;
    }
    return m_mainPackage.readZlibEntry(entry, bytes) ? kMetaDataRead : kMetaDataFailed;
}

bool KyAssetDB::readPackagedAsset(const char* type, const char* name, const char* suffix, uint16_t version,
                                  KyArray<uint8_t>& data, bool* damaged) {
    if (damaged) *damaged = false;
    KyPackageEntry entry;
    KyPackage* package = &m_mainPackage;
    // The expansion package is consulted only when the main one yields no entry. An entry found in
    // the main package but rejected below does not fall back to it.
    if (package->findEntry(type, name, suffix, entry) != KyPackage::kFound) {
        package = &m_expansionPackage;
        if (!package->isOpen() || package->findEntry(type, name, suffix, entry) != KyPackage::kFound) return false;
    }
    // The version is compared first, so bytes baked for another version are not even decoded.
    if (entry.version == version && package->readEntry(entry, data)) return true;
    const std::string key = std::string(type) + "/" + name + (suffix ? suffix : "");
    if (entry.version != version) {
        // A package baked by another build of the type: the asset stays empty.
        kyLog("KyAssetDB: entry %s of %s was baked for version %u of its type, not %u; it is not read\n",
              key.c_str(), package->getName().c_str(), unsigned(entry.version), unsigned(version));
        return false;
    }
    // Reached only with a matching version, so it was the read that failed; the flag lets callers
    // tell this from a missing or outdated entry.
    if (damaged) *damaged = true;
    kyLog("KyAssetDB: entry %s of %s is damaged (it does not decode to its size and hash); the asset is not "
          "loaded\n",
          key.c_str(), package->getName().c_str());
    if (KySys* sys = KySys::instance()) sys->noteDamagedContent(key + " in " + package->getName());
    // Drops whatever the failed read may have left, so the caller sees no partial content.
    data.clear();
    return false;
}

uint32_t KyAssetDB::sourceHash(const KyJsonContainer& data) { return data.hash(kFnv32Basis); }

bool KyAssetDB::addSourceAssets(const char* type, const KyJsonContainer& typeFile, const KyJsonContainer& gameInfo) {
    static const std::string kPlatform = kKyPlatformName;
    const KyJsonContainer& languages = gameInfo["Languages"];
    const KyJsonContainer& assetRules = gameInfo["AssetRules"];
    // Rebuilt on each call, yet masks of types added earlier stay valid as long as the same game
    // description is passed, since the order is then the same.
    m_languages.clear();
    for (int i = 0; i < languages.size(); ++i) m_languages.push_back(hashFnv32(languages[i].asCString()));

    std::vector<std::string>& names = m_namesByType[type];
    uint32_t typeHash = hashFnv32(type);
    for (int m = 0; m < typeFile.numMembers(); ++m) {
        const std::string& name = typeFile.getMemberKey(m);
        const KyJsonContainer& data = typeFile[name];
        if (name.empty()) return false;
        // "#Filter" holds the name of a rule, and the expression itself is looked up under
        // "AssetRules". The "Editor" SKU skips filtering and so lists every asset.
        const std::string& filter = assetRules[data["#Filter"].asString()].asString();
        if (!filter.empty() && m_sku != "Editor") {
            KyAssetFilterExpression e(kPlatform, m_sku, std::string());
            if (!e.parse(filter.c_str())) return false;
            // A filtered-out asset gets neither a name nor a record, as if it were not in the
            // file.
            if (!e.getResult()) continue;
        }
        uint32_t key = hashFnv32(name.c_str(), typeHash);
        // A key already taken fails the load instead of overwriting the earlier record.
        if (m_records.count(key)) return false;
        KyAssetInfo info;
        info.sourceHash = sourceHash(data);
        for (int l = 0; l < languages.size(); ++l) {
            const std::string& code = languages[l].asString();
            // The leading :: is needed because the member function of the same name would
            // otherwise hide the free one.
            if (!::hasLanguageVariant(assetRules, kPlatform, m_sku, code, data)) continue;
            int32_t bit = findLanguage(code.c_str());
            // Languages beyond the 32nd have no bit. For a list of en and fr, an asset with only a
            // French variant gets mask 2.
            if (bit >= 0 && bit < 32) info.languageMask |= 1u << bit;
        }
        m_records[key] = info;
        names.push_back(name);
    }
    // Compares bytes as unsigned, so names with bytes above 127 sort after ASCII whether or not
    // the platform's char is signed.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return uint8_t(x) < uint8_t(y); });
    });
    return true;
}

bool KyAssetDB::loadFromSources(const KyJsonContainer& gameInfo, const std::string& root, const std::string& sku,
                                const std::vector<std::string>& registeredTypes) {
    KyJsonContainer list;
    KyJsonReader reader;
    if (!reader.loadFromFile(list, root + gameInfo["Package"]["Assets"].asString())) return false;
    // Must precede addSourceAssets, which reads m_sku for filters and language variants.
    m_sku = sku;
    std::vector<std::string> types = registeredTypes;
    std::sort(types.begin(), types.end());
    // unique removes only neighbouring duplicates, hence the sort. A type handled twice would run
    // into its own keys and fail the load.
    types.erase(std::unique(types.begin(), types.end()), types.end());
    for (const std::string& type : types) {
        // A registered type may be absent from the list, but one that is listed must have a
        // readable file.
        if (!list.hasMember(type)) continue;
        KyJsonContainer typeFile;
        KyJsonReader typeReader;
        if (!typeReader.loadFromFile(typeFile, root + list[type].asString())) return false;
        if (!addSourceAssets(type.c_str(), typeFile, gameInfo)) return false;
    }
    return true;
}
