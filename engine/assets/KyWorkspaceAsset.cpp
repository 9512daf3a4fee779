/*
 * Gathers the listed projects into one container at bake time and restores it, with its blob
 * table, at load time. bake reads each project in turn, adding its blobs to a table shared by all,
 * then writes the container followed by the table; load depends on that order. The queries pick a
 * project by name and leave the walk through its lists to KyProjectAsset.
 */
#include "KyWorkspaceAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetSchema.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyFastContainerWriter.h"
#include "KyFileUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyProjectAsset.h"

const KyTypeRecord KyWorkspaceAsset::kTypeRecord{"KyWorkspaceAsset", &KyAsset::kTypeRecord};

bool KyWorkspaceAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    std::string path;
    KyJsonContainer workspace;
    KyJsonReader reader;
    if (!KyAssetSourceDB::getSourcePath(assetData["File"].asString(), path) ||
        !reader.loadFromFile(workspace, path))
        return false;
    KyJsonContainer out;  // stays null for an empty workspace
    KyBakedData baked;
    const KyJsonContainer& list = workspace["KyWorkspace"];
    for (int i = 0; i < list.size(); ++i) {
        const std::string file = list[i].asString();
        // The project files count as well as their companions, so an edited
        // level bakes its workspace again.
        params.dependencies.addFile(file);
        KyJsonContainer project;
        // Projects of one base name share a member: the later one wins, the
        // blobs of both stay in the table.
        if (!KyProjectAsset::readProject(file, params.dependencies, project, baked)) return false;
        out[KyFileUtil::getBaseName(file)] = project;
    }
    if (!KyFastContainerWriter::write(out, params.writer)) return false;
    baked.save(params.writer);
    return true;
}

bool KyWorkspaceAsset::load(KyBinaryDataReader& reader) {
    // Blobs of an earlier load go first, so they cannot outlive the container that belonged to
    // them.
    m_baked.clear();
    if (!loadContainer(reader)) return false;
    if (!m_baked.load(reader)) {
        // The container has already loaded at this point; dropping it keeps the asset from holding
        // projects without their blobs.
        unload();
        return false;
    }
    return true;
}

int KyWorkspaceAsset::getAssetCount(const char* projectName) const {
    if (!projectName) return 0;
    return KyProjectAsset::countAssets(getRoot()[projectName]["AssetData"], KyProjectAsset::sceneComplexity());
}

void KyWorkspaceAsset::getAsset(const char* projectName, int index, const char*& type, const char*& name) const {
    if (!projectName) return;
    KyProjectAsset::findAsset(getRoot()[projectName]["AssetData"], KyProjectAsset::sceneComplexity(), index, type,
                              name);
}

void KyWorkspaceAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    setSchemaDefaultPath(schema, "Data");
    addSchemaFileProperty(schema, "File", "kywsp", "Data", "");
}
