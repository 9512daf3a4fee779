#pragma once
// Test stand-ins for what the fluids forces read of the physics: a body with
// settable state and the game's gravity (0, 0, -19.612), and fluids meshes
// baked in memory from a position list, through the asset's own bake.
#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyFluidsBodyIF.h"
#include "KyFluidsGravityIF.h"
#include "KyFluidsMeshAsset.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct KyFakeFluidsBody final : KyFluidsBodyIF {
    KyMatrix transform = KyMatrix::kIdentity;
    KyVector3 linearVelocity, angularVelocity;
    float inverseMass = 1.0f / 4000.0f;
    KyVector3 gravity{0.0f, 0.0f, -19.612f};

    KyMatrix getWorldTransform() const override { return transform; }
    KyVector3 getLinearVelocity() const override { return linearVelocity; }
    KyVector3 getAngularVelocity() const override { return angularVelocity; }
    float getInverseMass() const override { return inverseMass; }
    KyVector3 getGravity() const override { return gravity; }
};

struct KyFakeFluidsGravity final : KyFluidsGravityIF {
    KyVector3 gravity{0.0f, 0.0f, -19.612f};
    KyVector3 getGravity() const override { return gravity; }
};

// A "KyGfxScene" document of one mesh: ["Position"], triangles of
// `positions` (three corners each, no sharing), one part "Hull".
inline KyJsonContainer kyFluidsSourceDocument(const std::vector<KyVector3>& positions) {
    KyJsonContainer doc;
    KyJsonContainer& mesh = doc["KyGfxScene"]["Meshes"].append();
    mesh["Name"].putValue("Hull");
    mesh["VertexDeclaration"].append().putValue("Position");
    std::vector<uint32_t> indices;
    for (size_t i = 0; i < positions.size(); ++i) indices.push_back(uint32_t(i));
    mesh["Verts"]["Data"].putValue(positions.data(), int(positions.size() * sizeof(KyVector3)));
    mesh["NumVerts"].putValue(int(positions.size()));
    mesh["VertexSize"].putValue(int(sizeof(KyVector3)));
    mesh["Indices"]["Data"].putValue(indices.data(), int(indices.size() * 4));
    mesh["Indices"]["IndexCount"].putValue(int(indices.size()));
    KyJsonContainer& part = mesh["Parts"].append();
    part["Material"].putValue("Hull");
    part["StartIndex"].putValue(0);
    part["TriCount"].putValue(int(positions.size() / 3));
    return doc;
}

// Bakes `doc` and loads the result into `mesh`; false when either fails.
inline bool kyBakeFluidsMesh(const KyJsonContainer& doc, KyFluidsMeshAsset& mesh) {
    KyAssetBakeParams params("Steam", "", "");
    if (!KyFluidsMeshAsset::bakeDocument(doc, params)) return false;
    KyBinaryDataReader reader(params.output.data(), params.output.size());
    return mesh.load(reader) && reader.remaining() == 0;
}

// A document read straight from disk (no file service needed).
inline bool kyReadJsonFile(const std::string& path, KyJsonContainer& doc) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    KyJsonReader reader;
    return in && reader.loadFromString(doc, text.str());
}

inline bool kyBakeFluidsMeshFile(const std::string& path, KyFluidsMeshAsset& mesh) {
    KyJsonContainer doc;
    return kyReadJsonFile(path, doc) && kyBakeFluidsMesh(doc, mesh);
}

// The corners of the 12 outward-wound triangles of a box.
inline std::vector<KyVector3> kyFluidsBoxTriangles(const KyVector3& mn, const KyVector3& mx) {
    std::vector<KyVector3> out;
    const KyAabb box(mn, mx);
    // Faces as corner indices (bit 0 x, bit 1 y, bit 2 z), counter-clockwise from outside.
    static const int kFaces[6][4] = {{1, 3, 7, 5}, {2, 0, 4, 6}, {3, 2, 6, 7}, {0, 1, 5, 4}, {4, 5, 7, 6}, {2, 3, 1, 0}};
    for (const auto& f : kFaces)
        for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(box.getCorner(f[i]));
    return out;
}
