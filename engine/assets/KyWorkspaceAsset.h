#pragma once
// A workspace: project files loaded together (the levels of the game modes),
// each with its companion's asset lists, in one container keyed by the
// projects' base names, and one blob table shared by all of them. Baked data:
// the container, then the blob table (KyBakedData). KyProject builds one of
// its projects by name (loadFromWorkspace). Main thread only.
#include "KyBakedData.h"
#include "KyTemplateAsset.h"

#include <string>

class KyJsonContainer;
struct KyAssetBakeParams;

class KyWorkspaceAsset : public KyTemplateAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 1;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // False, with the asset empty, when the container or the table is damaged.
    bool load(KyBinaryDataReader& reader) override;

    // The root holds one member per project; null when the workspace is empty.
    KyFastContainer getWorkspaceRoot() const { return getRoot(); }
    const KyBakedData& getBakedData() const { return m_baked; }
    // The named project's listed assets at the project asset's scene level;
    // a name the workspace does not hold lists none.
    int getAssetCount(const char* projectName) const;
    // Outputs stay unchanged for a name or index the workspace does not hold.
    void getAsset(const char* projectName, int index, const char*& type, const char*& name) const;

    static KyAsset* create() { return new KyWorkspaceAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    // "File": a JSON text whose "KyWorkspace" lists project paths under the
    // file root. False when it or any listed project cannot be read; missing
    // companions are no error.
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

private:
    KyBakedData m_baked;
};
