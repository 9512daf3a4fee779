#pragma once
// Static collision geometry baked from a model scene: every scene material is
// replaced by a collision material asset (named by the asset member of the
// material's name), whose source data gives the triangles' surface type,
// flags and hard-edge threshold. The baked form is exactly what
// KyCollisionMesh::save writes. A load that the mesh refuses leaves the
// asset empty (no mesh) and fails, so no body is built over bad data.
#include "KyAsset.h"

#include <memory>

class KyCollisionMesh;
class KyJsonContainer;
struct KyAssetBakeParams;

class KyCollisionMeshAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 24;

    KyCollisionMeshAsset();
    ~KyCollisionMeshAsset() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // False, the asset left empty, when the mesh refuses the data.
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    // Null when empty.
    KyCollisionMesh* getCollisionMesh() const { return m_mesh.get(); }

    static KyAsset* create() { return new KyCollisionMeshAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

private:
    std::unique_ptr<KyCollisionMesh> m_mesh;
};
