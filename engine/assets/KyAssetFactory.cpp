/*
 * Creates, shares and destroys the game's assets by type and name. Start-up reads the game
 * description, registers the types, opens the package or the unpackaged lists, and evaluates the
 * asset rules, in that order because the later steps use what the earlier ones set up. A request
 * is served from the table of loaded assets or fills a new object from the package, the bake cache
 * or a local bake. A stack of assets being loaded ties nested requests to their parent and stops
 * cycles. At shutdown preRelease gives back the factory's own references and release destroys what
 * remains.
 */
#include "KyAssetFactory.h"

#include "KyAudioBankAsset.h"
#include "KyAudioStreamAsset.h"

#include "KyConfigManager.h"
#include "KyDBAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFilterExpression.h"
#include "KyAssetsRegistration.h"
#include "KyAssetSourceDB.h"
#include "KyDevHostComm.h"
#include "KyBakedAssetCache.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyDBAsset.h"
#include "KySpreadsheetAsset.h"
#include "KyTemplateAsset.h"
#include "KyTypeCounts.h"
#include "KyFastContainerWriter.h"
#include "KyFile.h"
#include "KyHash.h"
#include "KyJsonReader.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KySys.h"
#include "KyTypeRegistry.h"

#include <algorithm>

#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Missing assets already logged: one line each per factory run.
std::set<std::string> g_reportedMissing;

// What a player can do about content that will not load.
constexpr const char* kContentAdvice = "Reinstall the game, or start it with --RootPath set to its content folder.";

// Init failures end start-up: the reason is logged once and goes to the
// player through the system service's error box, naming the file.
bool initFailed(const char* reason, std::string what) {
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    kyLog("KyAssetFactory: %s %s\n", reason, what.c_str());
    if (KySys* sys = KySys::instance())
        sys->error("The game cannot start: %s %s. %s", reason, what.c_str(), kContentAdvice);
    // The constant result lets a failing step log, report and leave in one return statement.
    return false;
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The asset on top of the loading stack for the length of one load.
class LoadingScope {
public:
    LoadingScope(std::deque<KyAsset*>& stack, KyAsset* asset) : m_stack(stack) { m_stack.push_back(asset); }
    // Runs on early returns too, so the stack is balanced whichever way a load ends.
    ~LoadingScope() { m_stack.pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    std::deque<KyAsset*>& m_stack;
};

// Key 0 stands for no asset when a parameter is turned into a key.
uint32_t resolvedAssetKey(const KyAsset* asset) { return asset ? asset->getKey() : 0; }

// Looks the factory up on each call, so a key resolves to null when there is none. The result
// carries no reference of its own.
KyAsset* resolvedFindAsset(uint32_t key) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    return factory ? factory->findAsset(key) : nullptr;
}

}  // namespace

KyAssetFactory::KyAssetFactory() = default;

// The service goes first, so nothing reaches this factory through it while the assets are torn
// down. After release has run, the table is already empty.
KyAssetFactory::~KyAssetFactory() {
    removeService();
    destroyLoadedAssets();
}

void KyAssetFactory::destroyLoadedAssets() {
    // Unloading first lets every asset give back the references it holds on
    // others (which may destroy them); after that no asset points at another,
    // and whatever is left can be deleted in any order.
    std::vector<uint32_t> keys;
    keys.reserve(m_loaded.size());
    for (const auto& entry : m_loaded) keys.push_back(entry.first);
    // The loop walks copied keys and looks each one up again, because an unload can release other
    // assets and erase their entries, which would invalidate an iterator into the table.
    for (uint32_t key : keys) {
        auto it = m_loaded.find(key);
        if (it != m_loaded.end()) it->second->unload();
    }
    std::unordered_map<uint32_t, KyAsset*> left;
    // The table is emptied before the deletes, so a lookup made from a destructor finds nothing
    // and the map being walked does not change.
    left.swap(m_loaded);
    for (auto& entry : left) delete entry.second;
}

std::string KyAssetFactory::rootPath() const {
    const KyFile* files = KyFile::instance();
    // Without a file service the prefix is empty, which makes paths relative to the working
    // folder.
    return files ? files->getRootPath() : std::string();
}

bool KyAssetFactory::fileExists(const std::string& path) const {
    if (KyFile* files = KyFile::instance()) return files->exists(path);
    return access(path.c_str(), F_OK) == 0;
}

void KyAssetFactory::installService() {
    KyAssetServiceIF::setInstance(this);
    KyParams::resolvers().assetKey = &resolvedAssetKey;
    KyParams::resolvers().findAsset = &resolvedFindAsset;
}

void KyAssetFactory::removeService() {
    // If another instance has been set since, it stays in place.
    if (KyAssetServiceIF::instance() == this) KyAssetServiceIF::setInstance(nullptr);
    // installService sets the two resolvers together, so checking one of them is enough to clear
    // both.
    if (KyParams::resolvers().findAsset == &resolvedFindAsset) {
        KyParams::resolvers().assetKey = nullptr;
        KyParams::resolvers().findAsset = nullptr;
    }
}

bool KyAssetFactory::init(KyStartupParams::Callback assetInitCallback, const std::string& sku) {
    g_reportedMissing.clear();
    // Provisional: once the database is open, its own SKU replaces this one. For a package that is
    // the SKU stored in it.
    m_sku = sku;
    const KySys* sys = KySys::instance();
    m_language = sys ? sys->getLanguage() : std::string("en");

    // A content folder named at start-up must be there and hold the game's
    // description; without one (the working folder) the program may run
    // with no content at all, but then saves nothing.
    const std::string& root = KyStartupParams::current().rootPath;
    const std::string gameInfoPath = rootPath() + "GameInfo.json";
    if (!root.empty() && !isFolder(root)) return initFailed("the content folder does not exist:", root);
    if (!root.empty() && !fileExists(gameInfoPath)) return initFailed("the game description is missing:", gameInfoPath);
    if (fileExists(gameInfoPath)) {
        KyJsonReader reader;
        if (!reader.loadFromFile(m_gameInfo, gameInfoPath)) {
            m_gameInfo.clear();
            return initFailed("cannot read", gameInfoPath + ": " + reader.getErrorText());
        }
        if (!buildMetaData()) return initFailed("cannot bake the metadata of", gameInfoPath);
    }
    // Types must be registered before openPackage, because the unpackaged road builds its lists
    // from m_typeNames.
    registerAssetTypes();
    if (assetInitCallback) assetInitCallback();
    if (!openPackage()) return false;
    if (m_db->getNamesByType().empty()) {
        const std::string package = rootPath() + "Assets.apf";
        if (!root.empty()) return initFailed("no game content: there is no package at", package);
        kyLog("KyAssetFactory: no game content (no %s, no GameInfo.json); progress is not saved this run\n",
              package.c_str());
        if (KySys* sys = KySys::instance()) sys->noteDamagedContent("the game content");
    }
    // This has to precede loadAssetRules, whose expressions are evaluated against m_sku.
    m_sku = m_db->getSku();
    m_bakeOrder.clear();
    for (const KyTypeRegistry::BakeRank& entry : typeRegistry().getBakeRanks())
        m_bakeOrder[entry.typeName] = entry.rank;
    installService();
    // A single rule that does not parse makes the whole start-up fail.
    return loadAssetRules();
}

// The configuration manager's "ConfigDB", read through the asset database.
bool KyAssetFactory::loadConfigDB(KyJsonContainer& out) { return readDatabase("ConfigDB", out); }

bool KyAssetFactory::readDatabase(const char* name, KyJsonContainer& out) {
    KyAssetFactory* factory = instance();
    // Asking first keeps an absent database out of the log, since createAsset reports assets it
    // cannot find.
    if (!factory || !factory->doesAssetExist(KyDBAsset::kTypeRecord.className, name)) return false;
    KyDBAsset* db = factory->createAsset<KyDBAsset>(name);
    if (!db) return false;
    // The data is copied out before the release, which deletes the database if this was the last
    // reference.
    out = db->getData();
    factory->releaseAsset(db);
    return true;
}

bool KyAssetFactory::buildMetaData() {
    // Works on a copy, so adding the rules leaves m_gameInfo as it was read. With the rules inside
    // the metadata, loadAssetRules finds them in one place on both the package and the unpackaged
    // road.
    KyJsonContainer meta = m_gameInfo["MetaData"];
    meta["AssetRules"] = m_gameInfo["AssetRules"];
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    writer.configure(kPlatform);
    return KyFastContainerWriter::write(meta, writer) && m_metaData.load(bytes.data(), bytes.size());
}

KyFastContainer KyAssetFactory::getMetaData() const { return m_metaData.getRoot(); }

// Gives back the references the factory itself took for permanent and preloaded assets. Assets
// that others still hold stay loaded until release.
void KyAssetFactory::preRelease() {
    for (auto& [key, asset] : m_permanent) releaseAsset(asset);
    m_permanent.clear();
    releasePreloadedAssets();
}

void KyAssetFactory::release() {
    removeService();
    flush();
    // Every component that could still hold an asset has been released by
    // now, so what is left is destroyed rather than leaked.
    destroyLoadedAssets();
    m_db.reset();
    // The source database goes before the cache because it was given a bare pointer to it. The
    // registry is cleared last, since the cache's type lookup reads it.
    m_sourceDB.reset();
    m_cache.reset();
    m_loadCounts = LoadCounts();
    m_typeNames.clear();
    m_registry.clear();
}

// ---- Types ----

KyAssetTypeInfo* KyAssetFactory::registerType(const char* typeName, KyAssetTypeInfo::CreateFn create,
                                              KyAssetTypeInfo::SchemaFn schema, KyAssetTypeInfo::BakeFn bake,
                                              int version, bool compressible) {
    m_typeNames.push_back(typeName);
    // Kept in name order whatever the order of registration.
    std::sort(m_typeNames.begin(), m_typeNames.end());
    KyAssetTypeInfo& info = m_registry[typeName];
    info.create = create;
    info.schema = schema;
    info.bake = bake;
    info.version = version;
    info.compressible = compressible;
    return &info;
}

const KyTypeRegistry& KyAssetFactory::typeRegistry() const {
    // A registry supplied from outside wins. Otherwise one is built on the first call and shared
    // from then on, so the returned reference stays valid.
    if (m_types) return *m_types;
    static const KyTypeRegistry own = [] {
        KyTypeRegistry r;
        registerAssetsTypes(r);
        return r;
    }();
    return own;
}

void KyAssetFactory::registerAssetTypes() {
    for (const KyTypeRegistry::AssetType& type : typeRegistry().getAssetTypes())
        registerType(type.name.c_str(), type.info.create, type.info.schema, type.info.bake, type.info.version,
                     type.info.compressible);
}

bool KyAssetFactory::getAssetBytes(const KyAsset* asset, const uint8_t*& data, uint32_t& size) {
    // On false the two outputs are left untouched, so the caller must test the result before using
    // them.
    if (!asset || !asset->isA<KyGenericAsset>()) return false;
    const auto* generic = static_cast<const KyGenericAsset*>(asset);
    data = generic->getBytes();
    size = generic->getByteCount();
    return true;
}

KyAssetTypeInfo* KyAssetFactory::findTypeInfo(const char* typeName) {
    auto it = m_registry.find(typeName);
    return it == m_registry.end() ? nullptr : &it->second;
}

int KyAssetFactory::getTypeBakeOrder(const char* typeName) const {
    auto it = m_bakeOrder.find(typeName);
    // A type without a rank is treated like one ranked 0.
    return it == m_bakeOrder.end() ? 0 : it->second;
}

// ---- Creating and releasing ----

std::string KyAssetFactory::languageSuffix(const KyAssetInfo& record) const {
    // An empty string means the base entry. With the language "fr", the result is "fr" if the
    // asset has a variant for it and empty otherwise.
    return m_db && m_db->hasLanguageVariant(record, m_language.c_str()) ? m_language : std::string();
}

void KyAssetFactory::recordDependency(uint32_t key) {
    // The key goes to the asset on top of the stack, the one whose load made the request. Requests
    // from outside a load are not recorded, and repeated ones are kept as repeats.
    if (!m_loading.empty()) m_loading.back()->m_dependencyKeys.push_back(key);
}

// Returns a shared asset that the caller gives back through releaseAsset. Null means a null
// argument, a key clash, an unknown asset or type, a request from within the asset's own load, or
// a damaged package entry. The third argument is not read.
KyAsset* KyAssetFactory::createAsset(const char* typeName, const char* name, uint32_t) {
    if (!typeName || !name) return nullptr;
    const uint32_t key = assetKey(typeName, name);
    auto loaded = m_loaded.find(key);
    if (loaded != m_loaded.end()) {
        KyAsset* asset = loaded->second;
        // A different pair with the same key is not this asset.
        if (asset->m_name != name || std::string(asset->getTypeName()) != typeName) return nullptr;
        // A further user of a loaded asset costs just a reference; nothing is read again.
        asset->m_refCount.add();
        recordDependency(key);
        return asset;
    }
    if (!m_db) return nullptr;
    KyAssetInfo* record = m_db->findAssetInfo(typeName, name);
    if (!record) {
        // insert reports whether the pair is new, which limits the log to one line per pair. The
        // newline keeps pairs apart that would otherwise join to the same text, such as "ab" with
        // "c" and "a" with "bc".
        if (g_reportedMissing.insert(std::string(typeName) + '\n' + name).second)
            kyLog("KyAssetFactory: no asset %s \"%s\" in the package\n", typeName, name);
        return nullptr;
    }
    // An asset whose own load asks for it again would recurse without end.
    for (const KyAsset* loading : m_loading)
        if (loading->m_key == key) return nullptr;
    // Set before the load is tried, so an asset counts as used even when loading it fails.
    record->used = true;
    const KyAssetTypeInfo* info = findTypeInfo(typeName);
    if (!info || !info->create) return nullptr;
    flush();
    KyAsset* asset = info->create();
    if (!asset) return nullptr;
    KyTypeCounts::count("asset", typeName);
    // Must come before loadAsset, which finds the asset's data by this name.
    asset->setNameAndKey(name, key);
    bool damaged = false;
    // Only damage drops the object. After other failures, such as a missing entry or a failed
    // bake, the unfilled asset is still stored and returned, so callers get a valid pointer and
    // reloadAsset can fill it later.
    if (!loadAsset(*info, *record, asset, &damaged) && damaged) {
        // A damaged entry gives no asset: the caller's own error path runs
        // rather than its code working on an empty one.
        delete asset;
        return nullptr;
    }
    // Stored after the load, so a request for the same key during the load misses the table and is
    // stopped by the m_loading check above instead of receiving a half-filled asset.
    m_loaded[key] = asset;
    // By now loadAsset has taken this asset off the stack, so the key is credited to the parent
    // that asked for it and not to the asset itself.
    recordDependency(key);
    return asset;
}

// Fills the asset by the first road that applies: the package when one is open, else the cache,
// else a bake. A packaged run does not fall back to the other two. The load counters go up on
// success alone.
bool KyAssetFactory::loadAsset(const KyAssetTypeInfo& info, KyAssetInfo& record, KyAsset* asset, bool* damaged) {
    LoadingScope scope(m_loading, asset);
    // A reload gathers its dependencies anew; without this the keys of the earlier load would pile
    // up.
    asset->m_dependencyKeys.clear();
    const char* typeName = asset->getTypeName();
    const std::string suffix = languageSuffix(record);

    if (isPackaged()) {
        KyArray<uint8_t> bytes;
        // Sets damaged only for an entry that does not decode or match its hash. A missing entry
        // or one of another type version also returns false but leaves the asset alive in
        // createAsset.
        if (!m_db->readPackagedAsset(typeName, asset->m_name.c_str(), suffix.c_str(), uint16_t(info.version), bytes,
                                     damaged))
            return false;
        KyBinaryDataReader reader(bytes.data(), bytes.size());
        if (!asset->load(reader)) return false;
        ++m_loadCounts.package;
        return true;
    }
    if (loadFromCache(record, asset, suffix)) {
        ++m_loadCounts.cache;
        return true;
    }
    // With a development host the host bakes: the request is prepared (no
    // transport sends it) and nothing is baked here.
    if (KyDevHostComm* host = KyDevHostComm::instance()) {
        KyBinaryDataWriter request = host->beginMessage("asset");
        for (const char* piece : {"bake", kPlatform, m_sku.c_str(), typeName, asset->m_name.c_str()})
            request.writeString(piece);
        return false;
    }
    if (!bakeLocally(info, record, asset, suffix)) return false;
    ++m_loadCounts.baked;
    return true;
}

// True means the cached bytes were current and the asset accepted them. On false the caller goes
// on to bake, so the asset must not keep anything from a failed attempt.
bool KyAssetFactory::loadFromCache(const KyAssetInfo& record, KyAsset* asset, const std::string& suffix) {
    if (!m_cache) return false;
    KyBakedAssetHeader header;
    KyAssetDependencies dependencies;
    KyArray<uint8_t> data;
    if (!m_cache->loadBakedAsset(kPlatform, m_sku, asset->getTypeName(), asset->m_name.c_str(), suffix,
                                 record.sourceHash, header, dependencies, data, KyBakedAssetCache::kDecodedData))
        return false;
    KyAssetDependencies::Current current;
    // These two callbacks describe the present state from the database, against which the hashes
    // recorded at bake time are compared.
    current.sourceHash = [this](const std::string& type, const std::string& name) {
        return getAssetHash(type.c_str(), name.c_str());
    };
    current.variant = [this](const std::string& type, const std::string& name, const std::string& language) {
        const KyAssetInfo* other = m_db->findAssetInfo(type.c_str(), name.c_str());
        // A dependency chooses its variant by its own record: an asset cached for "fr" may rest on
        // one that exists just as a base entry.
        return other && m_db->hasLanguageVariant(*other, language.c_str()) ? language : std::string();
    };
    // Checked under the suffix, not m_language, because bakeLocally resolved the recorded hashes
    // under that same suffix. The check precedes the load, so stale bytes do not reach the asset.
    if (!dependencies.isUpToDate(*m_cache, kPlatform, m_sku, suffix, current)) return false;
    KyBinaryDataReader reader(data.data(), data.size());
    if (asset->load(reader)) return true;
    // What a failed load kept goes before the bake loads it afresh.
    asset->unload();
    return false;
}

// Bakes from source data, loads the result, then completes the dependency list and caches the
// bytes. Loading comes before caching, so output the asset rejects is not stored.
bool KyAssetFactory::bakeLocally(const KyAssetTypeInfo& info, const KyAssetInfo& record, KyAsset* asset,
                                 const std::string& suffix) {
    if (!m_sourceDB || !info.bake) return false;
    const char* typeName = asset->getTypeName();
    const KyJsonContainer& data = m_sourceDB->getAssetData(kPlatform, m_sku, suffix, typeName, asset->m_name.c_str());
    // Anything but an object means there is no source data to bake for this asset.
    if (data.getType() != KyJsonContainer::kObject) return false;
    KyAssetBakeParams params(kPlatform, m_sku, suffix);
    if (!info.bake(data, params)) return false;
    KyBinaryDataReader reader(params.output.data(), params.output.size());
    if (!asset->load(reader)) return false;
    const std::string& file = data["File"].asString();
    // Recording the source file makes a later change to its content invalidate the cache entry,
    // even when the asset's own data stays the same.
    if (!file.empty()) params.dependencies.addFile(file);
    // Must follow the bake and addFile, since resolve stamps hashes only on what is already
    // listed. A failure here or in the caching below returns false, yet the asset is already
    // filled and createAsset still hands it out; it is just not counted as baked.
    if (!params.dependencies.resolve(kPlatform, m_sku, suffix, *m_sourceDB)) return false;
    // Without a cache folder the fresh bytes still serve this run.
    return !m_cache || m_cache->bakeAndCacheAsset(kPlatform, m_sku, typeName, asset->m_name.c_str(), suffix,
                                                  record.sourceHash, params);
}

void KyAssetFactory::releaseAsset(KyAsset* asset) {
    if (!asset) return;
    flush();
    // Goes on only when the last reference has been given back.
    if (!asset->m_refCount.drop()) return;
    auto it = m_loaded.find(asset->m_key);
    // The entry is erased only if it is this very object, and before the delete, so the table does
    // not hold a dangling pointer while the destructor runs.
    if (it != m_loaded.end() && it->second == asset) m_loaded.erase(it);
    delete asset;
}

KyAsset* KyAssetFactory::findAsset(const char* typeName, const char* name) const {
    if (!typeName || !name) return nullptr;
    return findAsset(assetKey(typeName, name));
}

// Neither loads nor adds a reference, so the pointer is good only while someone else holds the
// asset.
KyAsset* KyAssetFactory::findAsset(uint32_t key) const {
    auto it = m_loaded.find(key);
    return it == m_loaded.end() ? nullptr : it->second;
}

// ---- Database queries ----

bool KyAssetFactory::doesAssetExist(const char* typeName, const char* name) {
    return m_db && typeName && name && m_db->findAssetInfo(typeName, name);
}

const std::vector<std::string>& KyAssetFactory::getAssetNames(const char* typeName) const {
    // Gives the returned reference something lasting to point at when there is no database or
    // type.
    static const std::vector<std::string> kNone;
    return m_db && typeName ? m_db->getAssetNames(typeName) : kNone;
}

void KyAssetFactory::getAssetNames(const char* typeName, std::vector<std::string>& names) {
    names = getAssetNames(typeName);
}

uint32_t KyAssetFactory::getAssetHash(const char* typeName, const char* name) {
    const KyAssetInfo* record = m_db && typeName && name ? m_db->findAssetInfo(typeName, name) : nullptr;
    // 0 stands for an unknown asset but is also the hash of assets read from a package, so it does
    // not prove absence.
    return record ? record->sourceHash : 0;
}

bool KyAssetFactory::wasAssetUsed(const char* typeName, const char* name) {
    const KyAssetInfo* record = m_db && typeName && name ? m_db->findAssetInfo(typeName, name) : nullptr;
    return record && record->used;
}

// ---- Keep-alive collections ----

void KyAssetFactory::holdAsset(KyAsset* asset) {
    if (!asset) return;
    // The list owns a reference of its own. An asset held twice is listed twice and released
    // twice, which keeps the count balanced.
    asset->m_refCount.add();
    m_held.push_back(asset);
}

void KyAssetFactory::preloadAsset(const char* typeName, const char* name) {
    KyAsset* asset = createAsset(typeName, name, 1);
    if (!asset) return;
    // The hold must come before the release: the count goes up by one for the creation, up by one
    // for the hold and down by one for the release. In the other order a fresh asset would be
    // deleted before it could be held.
    holdAsset(asset);
    releaseAsset(asset);
}

void KyAssetFactory::releasePreloadedAssets() {
    std::vector<KyAsset*> held;
    // The list is emptied first, so a nested call finds nothing left to release a second time.
    held.swap(m_held);
    for (KyAsset* asset : held) releaseAsset(asset);
}

void KyAssetFactory::createPermanentAsset(const char* typeName, const char* name) {
    if (!typeName || !name) return;
    const uint32_t key = assetKey(typeName, name);
    // One reference per key is enough, because preRelease gives back exactly one for each entry. A
    // creation that yields null is not remembered, so a later call tries again.
    if (m_permanent.count(key)) return;
    if (KyAsset* asset = createAsset(typeName, name, 1)) m_permanent[key] = asset;
}

// ---- Reloading ----

void KyAssetFactory::reloadAsset(KyAsset* asset) {
    if (!asset || !m_db) return;
    flush();
    // The object itself stays, so pointers to it remain valid across the reload. If the load then
    // fails, the asset is left unloaded.
    asset->unload();
    const KyAssetTypeInfo* info = findTypeInfo(asset->getTypeName());
    KyAssetInfo* record = m_db->findAssetInfo(asset->getTypeName(), asset->m_name.c_str());
    if (info && record) loadAsset(*info, *record, asset);
}

void KyAssetFactory::reloadAsset(const char* typeName, const char* name) {
    if (KyAsset* asset = findAsset(typeName, name)) reloadAsset(asset);
}

void KyAssetFactory::rebakeAsset(KyAsset* asset) {
    // Does nothing in a packaged run, where there is no source database.
    if (!asset || !m_sourceDB || !m_db) return;
    const KyAssetTypeInfo* info = findTypeInfo(asset->getTypeName());
    const KyAssetInfo* record = m_db->findAssetInfo(asset->getTypeName(), asset->m_name.c_str());
    if (!info || !info->bake || !record) return;
    // The same variant as the load road: a language without a variant of its
    // own bakes the base data.
    const std::string suffix = languageSuffix(*record);
    const KyJsonContainer& data =
        m_sourceDB->getAssetData(kPlatform, m_sku, suffix, asset->getTypeName(), asset->m_name.c_str());
    KyAssetBakeParams params(kPlatform, m_sku, suffix);
    // The bake runs before the unload, so when it fails the asset keeps its present content. The
    // new bytes go straight into the asset and are not written to the cache.
    if (data.getType() != KyJsonContainer::kObject || !info->bake(data, params)) return;
    flush();
    asset->unload();
    KyBinaryDataReader reader(params.output.data(), params.output.size());
    asset->load(reader);
}

// ---- Packages and the database ----

bool KyAssetFactory::openPackage() {
    // A second call keeps the database that is already open.
    if (m_db) return true;
    // A package takes precedence over unpackaged sources, even when GameInfo.json is present as
    // well.
    if (fileExists(rootPath() + "Assets.apf")) return loadPackageDatabase();
    return loadUnpackagedDatabase();
}

bool KyAssetFactory::loadPackageDatabase() {
    const std::string path = rootPath() + "Assets.apf";
    // Built in a local and moved into m_db at the end, so a failure on the way leaves the factory
    // without a database rather than with a partial one.
    auto db = std::make_unique<KyAssetDB>();
    if (!db->loadFromPackage(path.c_str())) return initFailed("the package is damaged or cut short:", path);
    KyArray<uint8_t> bytes;
    switch (db->readPackageMetaData(bytes)) {
    case KyAssetDB::kMetaDataMissing:
        // Not an error: the metadata baked from GameInfo.json, if there was one, stays in use.
        break;
    case KyAssetDB::kMetaDataFailed:
        return initFailed("cannot read the metadata of", path);
    case KyAssetDB::kMetaDataRead:
        // Goes into the same m_metaData that buildMetaData fills, so later readers need not know
        // which road supplied it.
        if (!m_metaData.load(bytes.data(), bytes.size())) return initFailed("damaged metadata in", path);
        break;
    }
    m_db = std::move(db);
    return true;
}

bool KyAssetFactory::loadUnpackagedDatabase() {
    auto db = std::make_unique<KyAssetDB>();
    db->setSku(m_sku);
    // Without a game description there are no asset lists to read: the
    // program runs with an empty database.
    if (m_gameInfo.getType() == KyJsonContainer::kNull) {
        m_db = std::move(db);
        return true;
    }
    const std::string root = rootPath();
    if (!db->loadFromSources(m_gameInfo, root, m_sku, m_typeNames))
        return initFailed("the asset lists do not build under", root.empty() ? std::string(".") : root);
    auto sources = std::make_unique<KyAssetSourceDB>();
    if (!sources->load(m_gameInfo, root, m_typeNames))
        return initFailed("cannot read the asset sources under", root.empty() ? std::string(".") : root);
    std::string base;
    // Without a cache base m_cache stays null, and assets are baked on demand for this run.
    if (KyBakedAssetCache::baseFor(KyFile::instance(), base)) {
        // The lookup captures this factory, so the cache must not outlive it.
        m_cache = std::make_unique<KyBakedAssetCache>(
            base, m_gameInfo, [this](const char* type) -> const KyAssetTypeInfo* { return findTypeInfo(type); });
        sources->setCache(m_cache.get());
    }
    m_db = std::move(db);
    m_sourceDB = std::move(sources);
    return true;
}

bool KyAssetFactory::openExpansionPackage() {
    // The expansion reader belongs to the database, so openPackage has to succeed first.
    if (!m_db) return false;
    const std::string path = rootPath() + "Expansion.apf";
    return m_db->openExpansionPackage(path.c_str());
}

// ---- Asset rules ----

bool KyAssetFactory::loadAssetRules() {
    // Evaluates the rules once for this run's platform, SKU and language and keeps only the
    // outcomes, so testAssetRule is a plain lookup.
    m_ruleResults.clear();
    KyAssetFilterExpression expression(kPlatform, m_sku, m_language);
    const KyFastContainer rules = getMetaData()["AssetRules"];
    for (int i = 0; i < rules.memberCount(); ++i) {
        const char* name = rules.getMemberKey(i);
        if (!expression.parse(rules[name].asCString()))
            return initFailed("asset rule does not parse:", std::string(name) + ": " + expression.getErrorText());
        m_ruleResults[hashFnv32(name)] = expression.getResult();
    }
    return true;
}

bool KyAssetFactory::testAssetRule(const char* ruleName) const {
    if (!ruleName) return false;
    auto it = m_ruleResults.find(hashFnv32(ruleName));
    // An unknown rule counts as false, the same as one that evaluated to false.
    return it != m_ruleResults.end() && it->second;
}

bool KyAssetFactory::evaluateAssetRule(const char* ruleName, const std::string& platform,
                                       const std::string& sku) const {
    if (!ruleName) return false;
    // Starts from the rule's text rather than the stored outcomes, which hold for this run's
    // platform and SKU only. The text comes from GameInfo.json, so without that file the answer is
    // false. The language is left empty here.
    const std::string& text = m_gameInfo["AssetRules"][ruleName].asString();
    if (text.empty()) return false;
    KyAssetFilterExpression expression(platform, sku, std::string());
    return expression.parse(text.c_str()) && expression.getResult();
}

// ---- The object model's view ----

std::string KyAssetFactory::getAssetName(const KyAsset* asset) { return asset ? asset->getName() : std::string(); }

KyFastContainer KyAssetFactory::getTemplateRoot(const KyAsset* asset) {
    // The type test must come before the static_cast, which checks nothing itself; the accessors
    // below follow the same pattern.
    if (!asset || !asset->isA<KyTemplateAsset>()) return KyFastContainer::null;
    return static_cast<const KyTemplateAsset*>(asset)->getRoot()["RootEntity"];
}

int32_t KyAssetFactory::getDBEntryCount(const KyAsset* db) {
    if (!db || !db->isA<KyDBAsset>()) return 0;
    return int32_t(static_cast<const KyDBAsset*>(db)->getEntryNames().size());
}

const char* KyAssetFactory::getDBEntryName(const KyAsset* db, int32_t index) {
    if (!db || !db->isA<KyDBAsset>()) return nullptr;
    const auto& names = static_cast<const KyDBAsset*>(db)->getEntryNames();
    // An index outside the list, negative ones included, gives null. With 3 entries the valid
    // range is 0 to 2.
    return index >= 0 && index < int32_t(names.size()) ? names[size_t(index)] : nullptr;
}

KyFastContainer KyAssetFactory::getSpreadsheetRows(const KyAsset* sheet) {
    if (!sheet || !sheet->isA<KySpreadsheetAsset>()) return KyFastContainer::null;
    const KyFastContainer rows = static_cast<const KySpreadsheetAsset*>(sheet)->getRoot();
    // A root of another kind is replaced by null, so callers can rely on getting either an array
    // of rows or nothing.
    return rows.getType() == KyJsonContainer::kArray ? rows : KyFastContainer::null;
}

KyFastContainer KyAssetFactory::getDBContent(const KyAsset* db) {
    if (!db || !db->isA<KyDBAsset>()) return KyFastContainer::null;
    return static_cast<const KyDBAsset*>(db)->getBakedContent();
}
