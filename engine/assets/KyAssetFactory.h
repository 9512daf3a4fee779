#pragma once
#include <utility>
// The single owner of assets. Callers ask for (type name, asset name): an
// asset already loaded is shared (one more reference), otherwise the asset
// database is asked whether it exists, the type's create function makes it
// and its baked bytes are loaded from the main package (then the expansion
// package) or, without a package, from the baked-asset cache ("BakedAssets"
// under the file root), and on a cache miss baked from the unbaked sources
// and written to the cache. Every reference a caller receives goes back through
// releaseAsset. The factory also holds the type registry, the game
// description ("GameInfo.json"), its metadata container, the evaluated asset
// rules and the preloaded (held) and permanent assets. Main thread only;
// creating, reloading and releasing first wait for the render thread through
// the installed flush.
#include "KyArray.h"
#include "KyAsset.h"
#include "KyAssetDB.h"
#include "KyAssetServiceIF.h"
#include "KyAssetTypeInfo.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"
#include "KyHook.h"
#include "KyJsonContainer.h"
#include "KyPlatformName.h"
#include "KyStartupParams.h"
#include "KySystemComponent.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class KyAssetSourceDB;
class KyBakedAssetCache;
class KyTypeRegistry;

class KyAssetFactory final : public KySystemComponentT<KyAssetFactory>, public KyAssetServiceIF {
public:
    static constexpr const char* kComponentName = "KyAssetFactory";
    // The platform name of this build in asset rules, packages and bakes.
    static constexpr const char* kPlatform = kKyPlatformName;

    // Waits until the render thread has finished the frame it was given.
    using RenderFlush = void (*)();

    KyAssetFactory();
    ~KyAssetFactory() override;

    // The component's instance (KyAssetServiceIF::instance is the installed service).
    using KySystemComponentT<KyAssetFactory>::instance;

    // The program's type table, read by init (its asset types and bake
    // ranks); it must outlive the factory's init. Null, the default, means
    // the asset library's own entry alone.
    void setTypeRegistry(const KyTypeRegistry* registry) { m_types = registry; }

    // Reads "GameInfo.json" from the file root when it exists (a read or parse
    // failure fails init; a content folder named at start-up must exist and
    // hold one), registers the asset types, calls the hook, builds
    // the asset database from "Assets.apf" or from the unbaked asset lists and
    // evaluates the asset rules. Every failure goes to the system service's
    // error box, naming the file. Without a package and without a game
    // description the database is empty and init succeeds (only when no
    // content folder was named), and the run saves nothing.
    bool init(KyStartupParams::Callback assetInitCallback, const std::string& sku);
    // Releases the permanent assets, then the held ones.
    void preRelease() override;
    // Deletes the database and the registry; assets still loaded are destroyed.
    void release() override;

    // Installed by the wiring step for the render-command queue; an empty
    // hook waits for nothing (and logs once).
    static void setRenderFlush(RenderFlush flush) { s_renderFlush = flush; }

    // FNV-1a-32 over the type name continued over the asset name.
    static uint32_t assetKey(const char* type, const char* name) { return KyAssetDB::assetKey(type, name); }

    // A second registration of a name overwrites its record.
    KyAssetTypeInfo* registerType(const char* typeName, KyAssetTypeInfo::CreateFn create,
                                  KyAssetTypeInfo::SchemaFn schema, KyAssetTypeInfo::BakeFn bake, int version,
                                  bool compressible);
    // Every asset type of the type table, in its order.
    void registerAssetTypes();
    KyAssetTypeInfo* findTypeInfo(const char* typeName);
    // Every registered type name, sorted ascending.
    const std::vector<std::string>& getTypeNames() const { return m_typeNames; }
    // The type table's bake rank (1 for the model types, 2 for particle
    // assets), 0 otherwise.
    int getTypeBakeOrder(const char* typeName) const;

    // The asset with one reference for the caller; null when the database
    // does not list it, its type is not registered or its load is already in
    // progress further up or its package entry is damaged. An asset whose
    // data fails to load otherwise is still returned, empty. flags is passed
    // through by callers and not acted on.
    KyAsset* createAsset(const char* typeName, const char* name, uint32_t flags = 0) override;
    // Drops one reference; at zero the asset leaves the table and is destroyed.
    void releaseAsset(KyAsset* asset) override;
    // The loaded asset, no reference added; null when none is loaded.
    KyAsset* findAsset(const char* typeName, const char* name) const;
    KyAsset* findAsset(uint32_t key) const;
    bool doesAssetExist(const char* typeName, const char* name) override;
    const std::vector<std::string>& getAssetNames(const char* typeName) const;
    void getAssetNames(const char* typeName, std::vector<std::string>& names) override;
    uint32_t getAssetHash(const char* typeName, const char* name);
    bool wasAssetUsed(const char* typeName, const char* name);
    bool isPackaged() const { return m_db && m_db->isPackaged(); }
    // Opens "Expansion.apf" in the file root as the second package.
    bool openExpansionPackage();

    // Typed forms: the type name is the class's type-record name. A shared
    // asset of another class (a key collision) is not handed out as T.
    template <typename T>
    T* createAsset(const char* name, uint32_t flags = 0) {
        KyAsset* asset = createAsset(T::kTypeRecord.className, name, flags);
        if (asset && !asset->isA(&T::kTypeRecord)) {
            releaseAsset(asset);
            return nullptr;
        }
        return static_cast<T*>(asset);
    }
    template <typename T>
    bool doesAssetExist(const char* name) {
        return doesAssetExist(T::kTypeRecord.className, name);
    }
    template <typename T>
    const std::vector<std::string>& getAssetNames() const {
        return getAssetNames(T::kTypeRecord.className);
    }

    // Keep-alive collections: each entry owns one reference.
    void holdAsset(KyAsset* asset);
    void preloadAsset(const char* typeName, const char* name);
    void releasePreloadedAssets();
    void createPermanentAsset(const char* typeName, const char* name);

    // Unloads the asset and runs the load road again; references, key and
    // table entry are unchanged.
    void reloadAsset(KyAsset* asset);
    void reloadAsset(const char* typeName, const char* name);
    // Bakes the asset again from the unbaked sources and, when that works,
    // unloads and loads it from the fresh bytes (KyAsset::reload). Nothing
    // without sources or for an unregistered type.
    void rebakeAsset(KyAsset* asset);

    // Where the assets loaded so far came from, for tests and benchmarks.
    struct LoadCounts {
        int package = 0;  // read from a package entry
        int cache = 0;    // read from a valid baked-asset cache file
        int baked = 0;    // baked from the sources on a cache miss
    };
    const LoadCounts& getLoadCounts() const { return m_loadCounts; }
    // The cache of a run without a package; null with a package open or when
    // the file service offers no folder for it.
    const KyBakedAssetCache* getBakedAssetCache() const { return m_cache.get(); }
    KyAssetSourceDB* getSourceDB() { return m_sourceDB.get(); }

    // The rule's result for the running platform, SKU and language, stored at
    // init; false for a name without a result.
    bool testAssetRule(const char* ruleName) const;
    // The rule of the game description evaluated for another target; false
    // for an empty or unparsable rule.
    bool evaluateAssetRule(const char* ruleName, const std::string& platform, const std::string& sku) const;

    // "MetaData" of the game description (or of the package) with its
    // "AssetRules"; the shared null without either.
    KyFastContainer getMetaData() const;
    const KyJsonContainer& getGameDescription() const { return m_gameInfo; }
    const std::string& getSku() const { return m_sku; }
    const std::string& getLanguage() const { return m_language; }
    // The loaded table, walked by services that must hold every loaded asset
    // of a kind for a while (one reference each, given back through releaseAsset).
    const std::unordered_map<uint32_t, KyAsset*>& getLoadedAssets() const { return m_loaded; }
    int getPermanentAssetCount() const { return int(m_permanent.size()); }
    int getHeldAssetCount() const { return int(m_held.size()); }

    // The object model's view of assets.
    std::string getAssetName(const KyAsset* asset) override;
    KyFastContainer getTemplateRoot(const KyAsset* templateAsset) override;
    int32_t getDBEntryCount(const KyAsset* db) override;
    const char* getDBEntryName(const KyAsset* db, int32_t index) override;
    KyFastContainer getSpreadsheetRows(const KyAsset* sheet) override;
    bool getAssetBytes(const KyAsset* asset, const uint8_t*& data, uint32_t& size) override;
    KyFastContainer getDBContent(const KyAsset* db) override;
    KyFastContainer getMetaData() override { return std::as_const(*this).getMetaData(); }
    bool testAssetRule(const char* ruleName) override { return std::as_const(*this).testAssetRule(ruleName); }

    // Copies the document of the database asset of that name; false when
    // there is no factory or no such asset.
    static bool readDatabase(const char* name, KyJsonContainer& out);

    // The configuration's "ConfigDB" read through the running factory's asset
    // database; false without a factory or without that asset. The wiring step
    // installs it as the configuration manager's data source.
    static bool loadConfigDB(KyJsonContainer& out);

private:
    // `damaged` (when given) is set when a packaged entry failed its checks.
    bool loadAsset(const KyAssetTypeInfo& info, KyAssetInfo& record, KyAsset* asset, bool* damaged = nullptr);
    bool loadFromCache(const KyAssetInfo& record, KyAsset* asset, const std::string& suffix);
    bool bakeLocally(const KyAssetTypeInfo& info, const KyAssetInfo& record, KyAsset* asset,
                     const std::string& suffix);
    // The factory's language code when the asset has a variant for it, else empty.
    std::string languageSuffix(const KyAssetInfo& record) const;
    bool openPackage();
    bool loadPackageDatabase();
    bool loadUnpackagedDatabase();
    bool loadAssetRules();
    bool buildMetaData();
    void recordDependency(uint32_t key);
    void destroyLoadedAssets();
    std::string rootPath() const;
    bool fileExists(const std::string& path) const;
    void installService();
    void removeService();
    const KyTypeRegistry& typeRegistry() const;
    static void flush() { s_renderFlush(); }

    inline static KyHook<void()> s_renderFlush{"KyAssetFactory.renderFlush"};

    const KyTypeRegistry* m_types = nullptr;
    std::string m_sku;
    std::string m_language;
    std::vector<std::string> m_typeNames;
    std::map<std::string, KyAssetTypeInfo> m_registry;
    std::unique_ptr<KyAssetDB> m_db;
    std::unique_ptr<KyAssetSourceDB> m_sourceDB;
    std::unique_ptr<KyBakedAssetCache> m_cache;
    LoadCounts m_loadCounts;
    std::unordered_map<uint32_t, KyAsset*> m_loaded;
    KyJsonContainer m_gameInfo;
    std::map<std::string, int> m_bakeOrder;
    std::unordered_map<uint32_t, KyAsset*> m_permanent;
    std::vector<KyAsset*> m_held;
    std::deque<KyAsset*> m_loading;
    KyFastContainerData m_metaData;
    std::map<uint32_t, bool> m_ruleResults;
};
