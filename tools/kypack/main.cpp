// kypack: bakes the unbaked sample content under a file root into an asset
// package. Usage: kypack <root>/ <out.apf> [--sku <name>]
//
// The root holds "GameInfo.json"; its "Package"/"Assets" names the asset list.
// Each listed asset of a type this tool can bake is written under
// Type/Name, and each language variant under Type/Name<code>, compressed with
// the smallest allowed codec ("Platforms"/"Steam"/["Skus"/<sku>]/
// "CompressionTypes"; zlib and LZMA when none is given). The asset list goes
// into Assets/AssetData, and "MetaData" with the "AssetRules" (as the
// factory builds it from "GameInfo.json") into Assets/MetaData as a baked
// container. Files named by assets must stay inside the root.
#include "KyAssetDB.h"
#include "KyAssetRules.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyFileUtil.h"
#include "KyJsonBinaryWriter.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPackageWriter.h"
#include "KyPosixFile.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const char kPlatform[] = "Steam";

struct Baker {
    uint16_t version;
    // Appends the baked bytes of one asset's (selected) data.
    std::function<bool(const std::string& root, const KyJsonContainer& data, KyArray<uint8_t>& out)> bake;
};

void put32(KyArray<uint8_t>& out, uint32_t v) {
    int32_t at = out.size();
    out.resize(at + 4);
    kyWriteLe32(out.data() + at, v);
}

// Relative, without "..": a source path cannot leave the root.
bool safeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool sourcePath(const std::string& root, const KyJsonContainer& data, std::string& path) {
    const std::string& file = data["File"].asString();
    if (!safeRelative(file)) {
        std::fprintf(stderr, "kypack: refusing source path \"%s\"\n", file.c_str());
        return false;
    }
    path = root + file;
    return true;
}

// u32 blob size, then the binary JSON blob of the source document.
bool bakeJsonDocument(const std::string& root, const KyJsonContainer& data, KyArray<uint8_t>& out) {
    std::string path;
    if (!sourcePath(root, data, path)) return false;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromFile(doc, path)) {
        std::fprintf(stderr, "kypack: %s: %s", path.c_str(), reader.getErrorText().c_str());
        return false;
    }
    uint32_t n = KyJsonBinaryWriter::measure(doc);
    put32(out, n);
    int32_t at = out.size();
    out.resize(at + int32_t(n));
    uint32_t size = n;
    return KyJsonBinaryWriter().write(doc, out.data() + at, size) && size == n;
}

// u32 byte count, then the file's bytes.
bool bakeFileBytes(const std::string& root, const KyJsonContainer& data, KyArray<uint8_t>& out) {
    std::string path;
    KyArray<uint8_t> bytes;
    if (!sourcePath(root, data, path) || !KyFileUtil::loadFile(path, bytes)) {
        std::fprintf(stderr, "kypack: cannot read %s\n", path.c_str());
        return false;
    }
    put32(out, uint32_t(bytes.size()));
    int32_t at = out.size();
    out.resize(at + bytes.size());
    if (bytes.size() > 0) std::memcpy(out.data() + at, bytes.data(), size_t(bytes.size()));
    return true;
}

// 1 byte decompress-samples flag, the bank file's bytes (u32 count first),
// then the strings bank's bytes (u32 0 without one).
bool bakeAudioBank(const std::string& root, const KyJsonContainer& data, KyArray<uint8_t>& out) {
    const bool decompress = data.hasMember("Decompress Samples") ? data["Decompress Samples"].asBool() : true;
    int32_t at = out.size();
    out.resize(at + 1);
    out[at] = decompress ? 1 : 0;
    if (!bakeFileBytes(root, data, out)) return false;
    if (data["Strings"].asString().empty()) {
        put32(out, 0);
        return true;
    }
    KyJsonContainer strings;
    strings["File"].putValue(data["Strings"].asString());
    return bakeFileBytes(root, strings, out);
}

const std::map<std::string, Baker>& bakers() {
    static const std::map<std::string, Baker> table = {
        {"KyDBAsset", {1, bakeJsonDocument}},     {"KyStringAsset", {1, bakeJsonDocument}},
        {"KyGenericAsset", {1, bakeFileBytes}},   {"KyAudioStreamAsset", {1, bakeFileBytes}},
        {"KyXmlAsset", {1, bakeFileBytes}},       {"KyAudioBankAsset", {4, bakeAudioBank}},
    };
    return table;
}

void allowedCompression(const KyJsonContainer& gameInfo, const std::string& sku, bool allowed[4]) {
    const KyJsonContainer& platform = gameInfo["Platforms"][kPlatform];
    const KyJsonContainer* types = nullptr;
    if (platform["Skus"][sku].hasMember("CompressionTypes"))
        types = &platform["Skus"][sku]["CompressionTypes"];
    else if (platform.hasMember("CompressionTypes"))
        types = &platform["CompressionTypes"];
    allowed[0] = false;
    if (!types) {
        allowed[1] = allowed[2] = true;
        allowed[3] = false;
        return;
    }
    allowed[1] = allowed[2] = allowed[3] = false;
    for (int i = 0; i < types->size(); ++i)
        for (int code = 1; code <= 3; ++code)
            if ((*types)[i].asString() == KyPackageWriter::kCompressionNames[code]) allowed[code] = true;
}

int run(const std::string& root, const std::string& outPath, const std::string& sku) {
    KyPosixFile* files = KyPosixFile::create();
    files->init(root, "");
    const std::string fixedRoot = files->getRootPath();

    KyJsonContainer gameInfo;
    KyJsonReader reader;
    if (!reader.loadFromFile(gameInfo, fixedRoot + "GameInfo.json")) {
        std::fprintf(stderr, "kypack: %s", reader.getErrorText().c_str());
        return 1;
    }
    KyJsonContainer list;
    KyJsonReader listReader;
    if (!listReader.loadFromFile(list, fixedRoot + gameInfo["Package"]["Assets"].asString())) {
        std::fprintf(stderr, "kypack: %s", listReader.getErrorText().c_str());
        return 1;
    }
    std::vector<std::string> types;
    for (const auto& [type, baker] : bakers()) types.push_back(type);
    for (int m = 0; m < list.numMembers(); ++m)
        if (!bakers().count(list.getMemberKey(m)))
            std::fprintf(stderr, "kypack: no baker for %s, its assets are left out\n", list.getMemberKey(m).c_str());

    KyAssetDB db;
    if (!db.loadFromSources(gameInfo, fixedRoot, sku, types)) {
        std::fprintf(stderr, "kypack: the asset lists under %s do not build\n", fixedRoot.c_str());
        return 1;
    }
    bool allowed[4];
    allowedCompression(gameInfo, sku, allowed);
    const KyJsonContainer& rules = gameInfo["AssetRules"];
    const KyJsonContainer& languages = gameInfo["Languages"];

    KyPackageWriter writer;
    if (!writer.setSku(sku)) {
        std::fprintf(stderr, "kypack: SKU \"%s\" is longer than 31 characters\n", sku.c_str());
        return 1;
    }
    for (const auto& [type, names] : db.getNamesByType()) {
        const Baker& baker = bakers().at(type);
        KyJsonContainer typeFile;
        KyJsonReader typeReader;
        if (!typeReader.loadFromFile(typeFile, fixedRoot + list[type].asString())) return 1;
        for (const std::string& name : names) {
            const KyJsonContainer& data = typeFile[name];
            const KyAssetInfo* info = db.findAssetInfo(type.c_str(), name.c_str());
            std::vector<std::string> suffixes = {""};
            for (int l = 0; l < languages.size(); ++l)
                if (info && db.hasLanguageVariant(*info, languages[l].asCString())) suffixes.push_back(languages[l].asString());
            for (const std::string& suffix : suffixes) {
                KyArray<uint8_t> baked;
                if (!baker.bake(fixedRoot, selectAssetRule(rules, kPlatform, sku, suffix, data), baked)) {
                    std::fprintf(stderr, "kypack: %s/%s%s does not bake\n", type.c_str(), name.c_str(), suffix.c_str());
                    return 1;
                }
                writer.addEntryBest(type + "/" + name + suffix, baked.data(), uint32_t(baked.size()), baker.version,
                                    allowed[1], allowed[2], allowed[3]);
            }
        }
    }
    KyArray<uint8_t> assetList;
    db.writeAssetList(assetList);
    KyJsonContainer metaData = gameInfo["MetaData"];
    metaData["AssetRules"] = rules;
    KyArray<uint8_t> metaBytes;
    KyBinaryDataWriter metaWriter(&metaBytes);
    metaWriter.configure(kPlatform);
    if (!KyFastContainerWriter::write(metaData, metaWriter)) {
        std::fprintf(stderr, "kypack: the metadata does not bake\n");
        return 1;
    }
    const uint16_t zlib = uint16_t(KyPackageCompression::Zlib);
    if (!writer.addEntry("Assets/AssetData", assetList.data(), uint32_t(assetList.size()), 1, zlib) ||
        !writer.addEntry("Assets/MetaData", metaBytes.data(), uint32_t(metaBytes.size()), 1, zlib) ||
        !writer.writeFile(outPath.c_str())) {
        std::fprintf(stderr, "kypack: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("kypack: %s: %d entries, SKU %s\n", outPath.c_str(), writer.entryCount(), sku.c_str());
    files->resetInstance();
    delete files;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string sku = "Full";
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sku") == 0 && i + 1 < argc)
            sku = argv[++i];
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kypack <root>/ <out.apf> [--sku <name>]\n");
        return 2;
    }
    return run(args[0], args[1], sku);
}
