#pragma once
// The asset type "KyFluidsMeshAsset": the closed triangle hull from which a
// fluids object computes buoyancy and drag. Baked from a model document (the
// asset data's "File", flattened) into unique vertices, unique edges (unordered
// pairs, stored in the order first met) and triangles with their areas, unit
// normals and centres, plus the box, total area and enclosed volume.
//
// Baked, little-endian: u32 n, n × 4 f32 vertices; u32 m, m × 2 u32 edges;
// u32 k, k × 60-byte triangles (vert0..2, edge0..2 as u32, area, normal 4 f32,
// center 4 f32); bounds (min 4 f32, max 4 f32); total area f32; volume f32.
//
// The bake fails, writing nothing, for an unreadable document, one without
// "KyGfxScene" or without any triangle, a non-finite position, a triangle of
// area below 2^-23, or a mesh that is not closed (a triangle not sharing its
// edges with exactly three others). The loader checks every count and index
// against the data and fails (the asset then stays empty) rather than trust it.
#include "KyAabb.h"
#include "KyArray.h"
#include "KyAsset.h"
#include "KyColor.h"
#include "KyVector4.h"

#include <cstdint>

class KyJsonContainer;
struct KyAssetBakeParams;

struct KyFluidsMeshTri {
    uint32_t vert0 = 0, vert1 = 0, vert2 = 0;  // source winding order
    uint32_t edge0 = 0, edge1 = 0, edge2 = 0;  // vert0-vert1, vert1-vert2, vert2-vert0
    float area = 0.0f;
    KyVector4 normal;  // (vert1 - vert0) × (vert2 - vert0), normalised
    KyVector4 center;  // mean of the corners
};

struct KyFluidsMeshEdge {
    uint32_t vert0 = 0, vert1 = 0;
};

class KyFluidsMeshAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 1;
    static constexpr int kTriBytes = 60;

    KyFluidsMeshAsset();
    ~KyFluidsMeshAsset() override = default;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    // Bounds empty, the arrays emptied (capacity kept), area and volume 0.
    void unload() override;

    static KyAsset* create() { return new KyFluidsMeshAsset(); }
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);
    // The bake's steps after reading the document: from its "KyGfxScene"
    // member to the baked bytes. Tools and tests bake documents in memory.
    static bool bakeDocument(const KyJsonContainer& document, KyAssetBakeParams& params);
    // "DefaultPath" "Models"; a "File" property (json, "Data/Models").
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);

    // Queues the triangles in one colour through the basic 3D shader;
    // `modelViewProj` places them (model × view-projection, row vectors).
    // Nothing without the graphics utilities or their basic shaders. Large
    // meshes go in several draws, each within the immediate drawing's limit.
    void drawDebug(const KyColor& color, const KyMatrix& modelViewProj) const;

    KyArray<KyVector4> verts;
    KyArray<KyFluidsMeshEdge> edges;
    KyArray<KyFluidsMeshTri> tris;
    KyAabb bounds;
    float totalArea = 0.0f;
    float volume = 0.0f;
};
