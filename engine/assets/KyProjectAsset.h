#pragma once
// A project file baked with its ".baked" companion. Baked layout
// (little-endian): the fast container of the project file whose "AssetData"
// is the companion's, the project's base name and one zero byte, then the
// companion's blobs as a KyBakedData block. The listed assets are read per
// scene-complexity level from "AssetData": an array of levels, each an array
// of groups [type, name, name, ...].
#include "KyBakedData.h"
#include "KyHook.h"
#include "KyJsonContainer.h"
#include "KyTemplateAsset.h"

#include <string>

class KyAssetDependencies;
struct KyAssetBakeParams;

class KyProjectAsset : public KyTemplateAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 10;

    // The current scene-complexity level (0 to 2), supplied by the graphics
    // layer; 0 while nothing is installed.
    inline static KyHook<int32_t()> sceneComplexity{"KyProjectAsset.sceneComplexity"};

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // False when any part is short or damaged; the asset is then empty.
    bool load(KyBinaryDataReader& reader) override;

    const std::string& getName() const { return m_name; }
    const KyBakedData& getBakedData() const { return m_baked; }

    int getAssetCount() const { return countAssets(getRoot()["AssetData"], sceneComplexity()); }
    // Outputs stay unchanged when index is out of range.
    void getAsset(int index, const char*& type, const char*& name) const {
        findAsset(getRoot()["AssetData"], sceneComplexity(), index, type, name);
    }

    // The lists of one "AssetData" value, shared with the workspace asset.
    static int countAssets(const KyFastContainer& assetData, int level);
    static void findAsset(const KyFastContainer& assetData, int level, int index, const char*& type,
                          const char*& name);

    // Reads the project file and its companion (a missing companion reads as
    // {}) and sets the file's "AssetData" to the companion's; adds the
    // companion's blobs to baked. False when the project file is unreadable.
    static bool readProject(const std::string& file, KyAssetDependencies& dependencies, KyJsonContainer& project,
                            KyBakedData& baked);

    // The baked layout of a project read by readProject, loaded as `name`.
    static bool writeBaked(const KyJsonContainer& project, const std::string& name, const KyBakedData& baked,
                           KyAssetBakeParams& params);

    static KyAsset* create() { return new KyProjectAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

private:
    KyBakedData m_baked;
    std::string m_name;
};
