/*
 * Reads the per-type asset files into one tree and turns entries of it into cache files on demand.
 * bakeAsset drives the work: it picks the data for each language, asks needsBake whether the
 * cached file still holds, lets bakeOne produce and store a new one, then recurses into the assets
 * that bake recorded. m_baking is shared by the whole recursion and holds the assets in progress,
 * so a cycle ends in failure instead of endless recursion. load must run before the queries find
 * anything, and setCache before anything can be baked.
 */
#include "KyAssetSourceDB.h"

#include "KyAssetBakeParams.h"
#include "KyAssetDB.h"
#include "KyAssetRules.h"
#include "KyAssetTypeInfo.h"
#include "KyBakedAssetCache.h"
#include "KyFile.h"
#include "KyJsonReader.h"

namespace {

// Marks one asset as being baked for the length of its bake.
class BakingScope {
public:
    // insert gets a copy of the key, so the key can still be moved into m_key afterwards. When the
    // key was already in the set, m_entered stays false and m_key stays empty.
    BakingScope(std::set<std::string>& baking, std::string key) : m_baking(baking) {
        m_entered = m_baking.insert(key).second;
        if (m_entered) m_key = std::move(key);
    }
    // Only the scope that added the key removes it. A nested scope refused for the same asset must
    // leave the mark of the outer bake in place.
    ~BakingScope() {
        if (m_entered) m_baking.erase(m_key);
    }
    BakingScope(const BakingScope&) = delete;
    BakingScope& operator=(const BakingScope&) = delete;
    bool entered() const { return m_entered; }

private:
    std::set<std::string>& m_baking;
    std::string m_key;
    bool m_entered = false;
};

}  // namespace

bool KyAssetSourceDB::load(const KyJsonContainer& gameInfo, const std::string& root,
                           const std::vector<std::string>& types) {
    // The old data goes first, so a failed load leaves only the types read up to that point, not
    // the previous content.
    m_data.clear();
    m_data.makeObject();
    m_assetRules = gameInfo["AssetRules"];
    m_languages = gameInfo["Languages"];
    KyJsonContainer list;
    KyJsonReader reader;
    if (!reader.loadFromFile(list, root + gameInfo["Package"]["Assets"].asString())) return false;
    for (const std::string& type : types) {
        // A type the list does not name is skipped without failing the load, and a type given
        // twice in types is read once.
        if (!list.hasMember(type) || m_data.hasMember(type)) continue;
        KyJsonReader typeReader;
        if (!typeReader.loadFromFile(m_data[type], root + list[type].asString())) return false;
    }
    return true;
}

const KyJsonContainer& KyAssetSourceDB::getAssetData(const std::string& platform, const std::string& sku,
                                                     const std::string& language, const char* type,
                                                     const char* name) const {
    const KyJsonContainer& data = m_data[type][name];
    // An entry that is not a JSON object counts as unknown here, in getSourceHash and in
    // bakeAsset.
    if (data.getType() != KyJsonContainer::kObject) return KyJsonContainer::null;
    return selectAssetRule(m_assetRules, platform, sku, language, data);
}

uint32_t KyAssetSourceDB::getSourceHash(const char* type, const char* name) const {
    const KyJsonContainer& data = m_data[type][name];
    // The hash covers the entry before any rule is chosen, so an edit to one variant's data
    // changes the source hash of the base and of every other variant too.
    return data.getType() == KyJsonContainer::kObject ? KyAssetDB::sourceHash(data) : 0;
}

std::string KyAssetSourceDB::getVariantLanguage(const std::string& platform, const std::string& sku,
                                                const char* type, const char* name,
                                                const std::string& language) const {
    if (language.empty()) return language;
    const KyJsonContainer& data = m_data[type][name];
    return hasLanguageVariant(m_assetRules, platform, sku, language, data) ? language : std::string();
}

// Both callbacks hold this, so the result must not outlive the database; platform and sku are
// copied into the second one.
KyAssetDependencies::Current KyAssetSourceDB::current(const std::string& platform, const std::string& sku) const {
    KyAssetDependencies::Current c;
    c.sourceHash = [this](const std::string& type, const std::string& name) {
        return getSourceHash(type.c_str(), name.c_str());
    };
    c.variant = [this, platform, sku](const std::string& type, const std::string& name, const std::string& language) {
        return getVariantLanguage(platform, sku, type.c_str(), name.c_str(), language);
    };
    return c;
}

bool KyAssetSourceDB::needsBake(const std::string& platform, const std::string& sku, const char* type,
                                const char* name, const std::string& language, uint32_t sourceHash) const {
    if (!m_cache) return true;
    KyBakedAssetHeader header;
    KyAssetDependencies dependencies;
    KyArray<uint8_t> none;
    // The header and dependency lists are enough to judge the file, so the baked data is not read
    // and none only fills the parameter.
    if (!m_cache->loadBakedAsset(platform, sku, type, name, language, sourceHash, header, dependencies, none,
                                 KyBakedAssetCache::kHeaderOnly))
        return true;
    return !dependencies.isUpToDate(*m_cache, platform, sku, language, current(platform, sku));
}

// Uses m_cache without a test, so the caller must have checked it, as bakeAsset does. The order
// matters: the type's bake fills params, the dependencies are completed and resolved, and only
// then are they written with the output. The out parameter is set on success only.
bool KyAssetSourceDB::bakeOne(const std::string& platform, const std::string& sku, const char* type,
                              const char* name, const std::string& language, const KyJsonContainer& data,
                              uint32_t sourceHash, KyAssetDependencies& dependencies) {
    const KyAssetTypeInfo* info = m_cache->findType(type);
    if (!info || !info->bake) return false;
    KyAssetBakeParams params(platform, sku, language);
    if (!info->bake(data, params)) return false;
    // The "File" source is recorded here for every type; a bake that reads further files has to
    // add those itself, as the audio bank does with "Strings".
    const std::string& file = data["File"].asString();
    if (!file.empty()) params.dependencies.addFile(file);
    if (!params.dependencies.resolve(platform, sku, language, *this)) return false;
    if (!m_cache->bakeAndCacheAsset(platform, sku, type, name, language, sourceHash, params)) return false;
    ++m_bakeCount;
    dependencies = params.dependencies;
    return true;
}

bool KyAssetSourceDB::bakeAsset(const std::string& platform, const std::string& sku, const char* type,
                                const char* name) {
    if (!m_cache || !type || !name) return false;
    const KyJsonContainer& whole = m_data[type][name];
    if (whole.getType() != KyJsonContainer::kObject) return false;
    // The mark lasts until this call returns, across the recursion below. If A depends on B and B
    // on A, the inner call for A finds "type/A" already in the set and returns false, which fails
    // B and then A.
    BakingScope scope(m_baking, std::string(type) + "/" + name);
    if (!scope.entered()) return false;
    const uint32_t sourceHash = KyAssetDB::sourceHash(whole);
    const KyJsonContainer* base = &selectAssetRule(m_assetRules, platform, sku, std::string(), whole);

    std::vector<std::string> languages;
    for (int i = 0; i < m_languages.size(); ++i) languages.push_back(m_languages[i].asString());
    // The empty string stands for the base and is handled last. With languages "en" and "fr" the
    // list becomes "en", "fr", "".
    languages.push_back(std::string());
    for (const std::string& language : languages) {
        const KyJsonContainer& data = selectAssetRule(m_assetRules, platform, sku, language, whole);
        // Compares addresses, not contents: when the rules select the same container as for the
        // base, the language has no data of its own and the base file serves it.
        if (!language.empty() && &data == base) continue;
        if (!needsBake(platform, sku, type, name, language, sourceHash)) continue;
        KyAssetDependencies dependencies;
        if (!bakeOne(platform, sku, type, name, language, data, sourceHash, dependencies)) return false;
        // Dependencies are followed only for a variant baked just now; one that passed needsBake
        // was skipped above.
        for (const KyAssetDependencies::AssetDependency& d : dependencies.getAssets())
            if (!bakeAsset(platform, sku, d.type.c_str(), d.name.c_str())) return false;
    }
    return true;
}

bool KyAssetSourceDB::bakeDependency(const std::string& platform, const std::string& sku,
                                     const std::string& language, const char* type, const char* name,
                                     uint32_t& dataHash) {
    // Success here also proves that m_cache, type and name are not null, which the lines below
    // rely on.
    if (!bakeAsset(platform, sku, type, name)) return false;
    KyBakedAssetHeader header;
    KyAssetDependencies dependencies;
    KyArray<uint8_t> none;
    // The hash is read back from the cache file, so this fails when the bake succeeded but its
    // file could not be opened for writing.
    if (!m_cache->loadBakedAsset(platform, sku, type, name, getVariantLanguage(platform, sku, type, name, language),
                                 getSourceHash(type, name), header, dependencies, none,
                                 KyBakedAssetCache::kHeaderOnly))
        return false;
    dataHash = header.dataHash;
    return true;
}

bool KyAssetSourceDB::getSourcePath(const std::string& file, std::string& path) {
    if (file.empty() || file[0] == '/' || file.find('\\') != std::string::npos) return false;
    // Checks whole parts between slashes: "a/../b" is refused at its second part, while "a..b/c"
    // passes. The loop runs to start == size so that the part after a trailing slash, which is
    // empty, is still a valid position for compare.
    for (size_t start = 0; start <= file.size();) {
        size_t end = file.find('/', start);
        if (end == std::string::npos) end = file.size();
        if (file.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    const KyFile* files = KyFile::instance();
    // Nothing is put between root and file, so the root path has to end in its own separator.
    // Without a file service the path is relative to the working directory.
    path = (files ? files->getRootPath() : std::string()) + file;
    return true;
}
