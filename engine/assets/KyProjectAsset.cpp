/*
 * Bakes a project file and its companion into one binary block and loads that block back.
 * readProject merges the companion's asset list into the project and builds the baked data.
 * writeBaked emits the container, the zero-terminated name and the baked data, and load reads the
 * three in that same order, so the two have to change together. countAssets and findAsset walk the
 * asset list, which holds levels of groups, each group a type followed by asset names.
 */
#include "KyProjectAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetSchema.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyFastContainerWriter.h"
#include "KyFileUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstring>

const KyTypeRecord KyProjectAsset::kTypeRecord{"KyProjectAsset", &KyTemplateAsset::kTypeRecord};

namespace {
const char* projectAssetText(const KyFastContainer& c) {
    return c.getType() == KyJsonContainer::kString ? c.asCString() : "";
}

KyFastContainer projectAssetLevel(const KyFastContainer& assetData, int level) {
    if (assetData.getType() != KyJsonContainer::kArray || level < 0 || level >= assetData.size())
        return KyFastContainer::null;
    return assetData[level];
}
}  // namespace

int KyProjectAsset::countAssets(const KyFastContainer& assetData, int level) {
    const KyFastContainer list = projectAssetLevel(assetData, level);
    int count = 0;
    for (int g = 0; g < list.size(); ++g) {
        // The first element is the type, so a group of three counts as two assets.
        const int n = list[g].size();
        if (n > 1) count += n - 1;
    }
    return count;
}

void KyProjectAsset::findAsset(const KyFastContainer& assetData, int level, int index, const char*& type,
                               const char*& name) {
    const KyFastContainer list = projectAssetLevel(assetData, level);
    int start = 0;
    for (int g = 0; g < list.size() && index >= 0; ++g) {
        const KyFastContainer group = list[g];
        const int n = group.size();
        if (n < 2) continue;
        // start is the flat index of this group's first asset. For groups [T, a, b] and [U, c],
        // index 2 passes over the first group (2 < 0 + 2 fails), start becomes 2, and element 2 -
        // 2 + 1 = 1 of the second gives c. An index past the end leaves type and name as the
        // caller set them.
        if (index < start + n - 1) {
            type = projectAssetText(group[0]);
            name = projectAssetText(group[index - start + 1]);
            return;
        }
        start += n - 1;
    }
}

bool KyProjectAsset::readProject(const std::string& file, KyAssetDependencies& dependencies,
                                 KyJsonContainer& project, KyBakedData& baked) {
    const std::string companion = file + ".baked";
    // Recorded before the lookup, so the dependency is listed even when no companion exists.
    dependencies.addFile(companion);
    std::string path;
    KyJsonReader reader;
    if (!KyAssetSourceDB::getSourcePath(file, path) || !reader.loadFromFile(project, path)) return false;
    KyJsonContainer extra;
    // A missing or unreadable companion is no error; clearing drops whatever a failed read may
    // have left behind.
    if (!KyAssetSourceDB::getSourcePath(companion, path) || !reader.loadFromFile(extra, path)) extra.clear();
    const KyJsonContainer& read = extra;
    project["AssetData"] = read["AssetData"];
    baked.build(read["BakedData"]);
    return true;
}

bool KyProjectAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    const std::string file = assetData["File"].asString();
    KyJsonContainer project;
    KyBakedData baked;
    if (!readProject(file, params.dependencies, project, baked)) return false;
    return writeBaked(project, KyFileUtil::getBaseName(file), baked, params);
}

bool KyProjectAsset::writeBaked(const KyJsonContainer& project, const std::string& name, const KyBakedData& baked,
                                KyAssetBakeParams& params) {
    if (!KyFastContainerWriter::write(project, params.writer)) return false;
    // The name is appended straight to the output, so its position has to be read after the
    // container is written. "Main" takes 5 bytes, its zero included.
    const int32_t at = params.output.size();
    params.output.resize(at + int32_t(name.size()) + 1);
    std::memcpy(params.output.data() + at, name.c_str(), name.size() + 1);
    baked.save(params.writer);
    return true;
}

bool KyProjectAsset::load(KyBinaryDataReader& reader) {
    m_name.clear();
    m_baked.clear();
    if (!loadContainer(reader)) return false;
    // The name runs to a zero byte that must lie inside the data.
    const char* text = reinterpret_cast<const char*>(reader.getData() + reader.getOffset());
    const void* end = std::memchr(text, 0, size_t(reader.remaining()));
    if (!end) {
        unload();
        return false;
    }
    m_name.assign(text, static_cast<const char*>(end));
    reader.skip(int32_t(m_name.size()) + 1);
    if (!m_baked.load(reader)) {
        unload();
        // By now the name is set, so this failure has to clear it as well; the one above happens
        // while it is still empty.
        m_name.clear();
        return false;
    }
    return true;
}

void KyProjectAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    setSchemaDefaultPath(schema, "Projects");
    addSchemaFileProperty(schema, "File", "kyprj", "Data/Projects", "");
}
