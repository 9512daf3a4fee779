// kypack: bakes the unbaked sample content under a file root into an asset
// package. Usage: kypack <root>/ <out.apf> [--sku <name>]
//        kypack --types   (prints the type table: names, versions, bake ranks)
//
// The root holds "GameInfo.json"; its "Package"/"Assets" names the asset list.
// The types, their bake functions, versions and bake ranks are the game's own
// table (every subsystem's registration entry), so a package bakes exactly as
// the game would bake the same sources. Each listed asset of a registered
// type is written under Type/Name, and each language variant under
// Type/Name<code>, compressed with the smallest allowed codec
// ("Platforms"/<platform>/["Skus"/<sku>]/"CompressionTypes"; zlib and LZMA
// when none is given); types bake in ascending rank. The asset list goes into
// Assets/AssetData, and "MetaData" with the "AssetRules" (as the factory
// builds it from "GameInfo.json") into Assets/MetaData as a baked container.
// Files named by assets must stay inside the root.
//
// Then the level bake (KyLevelBaker): every listed project is loaded from the
// package just written, with GameInfo.json copied beside it, and the blocks
// its tree bakes (the static models' vertex colours) replace or join its
// ".baked" companion's blocks; the projects that gained blocks are baked
// again with them and the package is written once more.
#include "KyAssetBakeParams.h"
#include "KyAssetCompression.h"
#include "KyAssetDB.h"
#include "KyAssetFactory.h"
#include "KyAssetDependencies.h"
#include "KyAssetSourceDB.h"
#include "KyBakedData.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyFileUtil.h"
#include "KyGfxSort.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLevelBaker.h"
#include "KyPackageWriter.h"
#include "KyPlatformName.h"
#include "KyPosixFile.h"
#include "KyProjectAsset.h"
#include "KyTypeRegistries.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kPlatform = kKyPlatformName;

struct PackEntry {
    std::string name;  // Type/Name<language>
    KyArray<uint8_t> data;
    uint16_t version;
};

// A project read with its companion, and the blocks the level bake added.
struct LevelBake {
    std::string entry;
    std::string file;
    KyJsonContainer project;
    KyBakedData baked;
    int blocks = 0;
};

// The level bake's file root needs the game description beside the package.
bool copyGameInfo(const std::string& root, const std::string& contentRoot) {
    std::error_code error;
    std::filesystem::copy_file(root + "GameInfo.json", contentRoot + "GameInfo.json",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) std::fprintf(stderr, "kypack: cannot copy GameInfo.json to %s\n", contentRoot.c_str());
    return !error;
}

// The registered asset types by name; a name registered twice keeps its
// later record, as in the factory.
std::map<std::string, const KyAssetTypeInfo*> assetTypes() {
    std::map<std::string, const KyAssetTypeInfo*> types;
    for (const KyTypeRegistry::AssetType& type : getTypeRegistry().getAssetTypes()) types[type.name] = &type.info;
    return types;
}

// "asset <name> <version> <rank>" per registered type, by name; then
// "rank <name> <rank>" per bake rank the table sets, in its order.
int printTypes() {
    const KyTypeRegistry& table = getTypeRegistry();
    for (const auto& [name, info] : assetTypes())
        std::printf("asset %s %d %d\n", name.c_str(), info->version, table.getBakeRank(name.c_str()));
    for (const KyTypeRegistry::BakeRank& entry : table.getBakeRanks())
        std::printf("rank %s %d\n", entry.typeName.c_str(), entry.rank);
    return 0;
}

// Bakes every listed asset of a registered type, its language variants too,
// in ascending bake rank, into entries; false when one does not bake.
bool bakeAssets(KyAssetDB& db, const KyAssetSourceDB& sources,
                const std::map<std::string, const KyAssetTypeInfo*>& registered, const KyJsonContainer& languages,
                const std::string& sku, std::vector<PackEntry>& entries) {
    std::vector<std::string> bakeOrder;
    for (const auto& [type, names] : db.getNamesByType()) bakeOrder.push_back(type);
    const KyTypeRegistry& table = getTypeRegistry();
    std::stable_sort(bakeOrder.begin(), bakeOrder.end(), [&](const std::string& a, const std::string& b) {
        return table.getBakeRank(a.c_str()) < table.getBakeRank(b.c_str());
    });
    for (const std::string& type : bakeOrder) {
        const KyAssetTypeInfo& info = *registered.at(type);
        for (const std::string& name : db.getNamesByType().at(type)) {
            const KyAssetInfo* record = db.findAssetInfo(type.c_str(), name.c_str());
            std::vector<std::string> suffixes = {""};
            for (int l = 0; l < languages.size(); ++l)
                if (record && db.hasLanguageVariant(*record, languages[l].asCString()))
                    suffixes.push_back(languages[l].asString());
            for (const std::string& suffix : suffixes) {
                const KyJsonContainer& data = sources.getAssetData(kPlatform, sku, suffix, type.c_str(), name.c_str());
                KyAssetBakeParams params(kPlatform, sku, suffix);
                if (!info.bake || data.getType() != KyJsonContainer::kObject || !info.bake(data, params)) {
                    std::fprintf(stderr, "kypack: %s/%s%s does not bake\n", type.c_str(), name.c_str(), suffix.c_str());
                    return false;
                }
                entries.push_back(PackEntry{type + "/" + name + suffix, std::move(params.output), uint16_t(info.version)});
            }
        }
    }
    return true;
}

// "MetaData" with the "AssetRules" as a baked container.
bool bakeMetaData(const KyJsonContainer& gameInfo, KyArray<uint8_t>& metaBytes) {
    KyJsonContainer metaData = gameInfo["MetaData"];
    metaData["AssetRules"] = gameInfo["AssetRules"];
    KyBinaryDataWriter metaWriter(&metaBytes);
    metaWriter.configure(kPlatform);
    if (!KyFastContainerWriter::write(metaData, metaWriter)) {
        std::fprintf(stderr, "kypack: the metadata does not bake\n");
        return false;
    }
    return true;
}

// What one package file holds: the baked assets, the asset list and the metadata.
struct PackContents {
    const std::vector<PackEntry>& entries;
    const KyArray<uint8_t>& assetList;
    const KyArray<uint8_t>& metaBytes;
    const KyAssetCompression::Allowed& allowed;
    const std::string& sku;
};

// Writes the package; its entry count, or -1 when it cannot be written.
int writePackage(const PackContents& pack, const std::string& outPath) {
    KyPackageWriter writer;
    writer.setSku(pack.sku);
    for (const PackEntry& e : pack.entries)
        writer.addEntryBest(e.name, e.data.data(), uint32_t(e.data.size()), e.version,
                            pack.allowed.code[KyAssetCompression::kZlib], pack.allowed.code[KyAssetCompression::kLzma],
                            pack.allowed.code[KyAssetCompression::kSnappy]);
    const uint16_t zlib = uint16_t(KyPackageCompression::Zlib);
    if (!writer.addEntry("Assets/AssetData", pack.assetList.data(), uint32_t(pack.assetList.size()), 1, zlib) ||
        !writer.addEntry("Assets/MetaData", pack.metaBytes.data(), uint32_t(pack.metaBytes.size()), 1, zlib) ||
        !writer.writeFile(outPath.c_str())) {
        std::fprintf(stderr, "kypack: cannot write %s\n", outPath.c_str());
        return -1;
    }
    return writer.entryCount();
}

// Every listed project that reads, with its companion.
std::vector<LevelBake> readProjects(const KyAssetDB& db, const KyAssetSourceDB& sources, const std::string& sku) {
    std::vector<LevelBake> levels;
    const auto projects = db.getNamesByType().find(KyProjectAsset::kTypeRecord.className);
    if (projects != db.getNamesByType().end())
        for (const std::string& name : projects->second) {
            const KyJsonContainer& data = sources.getAssetData(kPlatform, sku, "", "KyProjectAsset", name.c_str());
            LevelBake level;
            level.entry = "KyProjectAsset/" + name;
            level.file = data["File"].asString();
            KyAssetDependencies unused;
            if (KyProjectAsset::readProject(level.file, unused, level.project, level.baked))
                levels.push_back(std::move(level));
        }
    return levels;
}

// Runs the level bake over the projects from the package beside contentRoot;
// how many of them gained blocks.
int bakeLevels(std::vector<LevelBake>& levels, const std::string& fixedRoot, const std::string& contentRoot,
               const std::string& sku) {
    int bakedLevels = 0;
    if (levels.empty() || !copyGameInfo(fixedRoot, contentRoot)) return 0;
    KyLevelBaker baker;
    if (baker.start(contentRoot, sku)) {
        for (LevelBake& level : levels) {
            level.blocks = baker.bake(level.project, KyFileUtil::getBaseName(level.file), level.baked);
            if (level.blocks > 0) ++bakedLevels;
        }
    } else {
        std::fprintf(stderr, "kypack: the level bake does not start under %s; levels keep their companions\n",
                     contentRoot.c_str());
    }
    return bakedLevels;
}

// Bakes again the projects that gained blocks, over their entries.
bool rebakeLevels(const std::vector<LevelBake>& levels, const std::string& sku, std::vector<PackEntry>& entries) {
    for (const LevelBake& level : levels) {
        if (level.blocks == 0) continue;
        KyAssetBakeParams params(kPlatform, sku, "");
        if (!KyProjectAsset::writeBaked(level.project, KyFileUtil::getBaseName(level.file), level.baked, params)) {
            std::fprintf(stderr, "kypack: %s does not bake with its level blocks\n", level.entry.c_str());
            return false;
        }
        for (PackEntry& e : entries)
            if (e.name == level.entry) e.data = std::move(params.output);
        std::printf("kypack: %s: %d baked blocks\n", level.entry.c_str(), level.blocks);
    }
    return true;
}

// Reads the JSON file at path into container; false (said) when it does not read.
bool loadJson(KyJsonContainer& container, const std::string& path) {
    KyJsonReader reader;
    if (!reader.loadFromFile(container, path)) {
        std::fprintf(stderr, "kypack: %s", reader.getErrorText().c_str());
        return false;
    }
    return true;
}

int run(const std::string& root, const std::string& outPath, const std::string& sku) {
    KyPosixFile* files = KyPosixFile::create();
    files->init(root, "");
    const std::string fixedRoot = files->getRootPath();

    KyJsonContainer gameInfo;
    if (!loadJson(gameInfo, fixedRoot + "GameInfo.json")) return 1;
    KyJsonContainer list;
    if (!loadJson(list, fixedRoot + gameInfo["Package"]["Assets"].asString())) return 1;
    const std::map<std::string, const KyAssetTypeInfo*> registered = assetTypes();
    std::vector<std::string> types;
    for (const auto& [type, info] : registered) types.push_back(type);
    for (int m = 0; m < list.numMembers(); ++m)
        if (!registered.count(list.getMemberKey(m)))
            std::fprintf(stderr, "kypack: %s is not a registered asset type, its assets are left out\n",
                         list.getMemberKey(m).c_str());

    // The bakes look up other assets' sources (a model's materials, a
    // collision mesh's materials) through the factory's source lists.
    KyAssetFactory* factory = KyAssetFactory::create();
    factory->setTypeRegistry(&getTypeRegistry());
    if (!factory->init(nullptr, sku)) {
        std::fprintf(stderr, "kypack: the asset lists under %s do not load\n", fixedRoot.c_str());
        return 1;
    }
    KyAssetDB db;
    if (!db.loadFromSources(gameInfo, fixedRoot, sku, types)) {
        std::fprintf(stderr, "kypack: the asset lists under %s do not build\n", fixedRoot.c_str());
        return 1;
    }
    KyAssetSourceDB sources;
    if (!sources.load(gameInfo, fixedRoot, types)) {
        std::fprintf(stderr, "kypack: cannot read the asset sources under %s\n", fixedRoot.c_str());
        return 1;
    }
    const KyAssetCompression::Allowed allowed = KyAssetCompression::allowedFor(gameInfo, kPlatform, sku);

    if (!KyPackageWriter().setSku(sku)) {
        std::fprintf(stderr, "kypack: SKU \"%s\" is longer than 31 characters\n", sku.c_str());
        return 1;
    }
    std::vector<PackEntry> entries;
    if (!bakeAssets(db, sources, registered, gameInfo["Languages"], sku, entries)) return 1;
    KyArray<uint8_t> assetList;
    db.writeAssetList(assetList);
    KyArray<uint8_t> metaBytes;
    if (!bakeMetaData(gameInfo, metaBytes)) return 1;
    const PackContents pack{entries, assetList, metaBytes, allowed, sku};
    if (writePackage(pack, outPath) < 0) return 1;

    // The level bake reads the package just written; the projects it bakes
    // are written again with its blocks over their companions' blocks.
    std::vector<LevelBake> levels = readProjects(db, sources, sku);
    factory->preRelease();
    factory->release();
    factory->resetInstance();
    delete factory;
    files->resetInstance();
    delete files;
    files = nullptr;
    const std::filesystem::path outDir = std::filesystem::path(outPath).parent_path();
    const std::string contentRoot = (outDir.empty() ? std::string(".") : outDir.string()) + "/";
    if (bakeLevels(levels, fixedRoot, contentRoot, sku) > 0) {
        if (!rebakeLevels(levels, sku, entries)) return 1;
        if (writePackage(pack, outPath) < 0) return 1;
    }
    std::printf("kypack: %s: %d entries, SKU %s\n", outPath.c_str(), int(entries.size()) + 2, sku.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--types") == 0) return printTypes();
    std::string sku = "Full";
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sku") == 0 && i + 1 < argc)
            sku = argv[++i];
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kypack <root>/ <out.apf> [--sku <name>] | kypack --types\n");
        return 2;
    }
    // Assets that load wait for the render queue's frame before they go: the
    // package bake has no queue, and the level bake flushes its own.
    KyAssetFactory::setRenderFlush([] {
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    });
    return run(args[0], args[1], sku);
}
