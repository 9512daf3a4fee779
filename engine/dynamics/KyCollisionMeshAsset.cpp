/*
 * Bakes a model scene into collision mesh data, describes the asset's editable properties, and
 * holds the loaded mesh at run time. Baking reads the scene file, replaces its material names with
 * those of the collision material assets chosen for them, and hands the triangles to
 * KyCollisionMesh, which builds and writes the data that load later reads. The schema offers one
 * property per scene material, under the same key that bake looks up.
 */
#include "KyCollisionMeshAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSchema.h"
#include "KyAssetSourceDB.h"
#include "KyCollisionMaterialAsset.h"
#include "KyCollisionMesh.h"
#include "KyGfxBakeScene.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLog.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

const KyTypeRecord KyCollisionMeshAsset::kTypeRecord{"KyCollisionMeshAsset", &KyAsset::kTypeRecord};

namespace {
// A string member; empty when missing or of another JSON kind.
std::string collisionMeshAssetText(const KyJsonContainer& data, const char* key) {
    return data.hasMember(key) && data[key].getType() == KyJsonContainer::kString ? data[key].asString()
                                                                                    : std::string();
}

// The collision material asset's source values for the bake's target; the
// defaults for an empty name or an unknown asset.
KyCollisionMesh::KyMaterialSettings collisionMeshAssetMaterial(const std::string& name,
                                                               const KyAssetBakeParams& params) {
    // Without a factory or source database the null container is read instead, so the material
    // still gets settings and the bake goes on.
    KyAssetFactory* factory = KyAssetFactory::instance();
    const KyAssetSourceDB* sources = factory ? factory->getSourceDB() : nullptr;
    const KyJsonContainer& data =
        name.empty() || !sources ? KyJsonContainer::null
                                 : sources->getAssetData(params.platform, params.sku, params.language,
                                                         "KyCollisionMaterialAsset", name.c_str());
    const KyCollisionMaterialAsset::KySourceValues v = KyCollisionMaterialAsset::readSource(data);
    KyCollisionMesh::KyMaterialSettings settings;
    settings.surfaceType = v.surfaceType.empty() ? "<none>" : v.surfaceType;
    settings.hardEdgeThresholdDeg = v.hardEdgeThreshold;
    settings.coronaCollision = v.coronaCollision;
    settings.receiveShadows = v.receiveShadows;
    settings.ignoreBakedShadows = v.ignoreBakedShadows;
    return settings;
}
}  // namespace

KyCollisionMeshAsset::KyCollisionMeshAsset() = default;
KyCollisionMeshAsset::~KyCollisionMeshAsset() {
    if (m_mesh) unload();
}

bool KyCollisionMeshAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    const std::string file = collisionMeshAssetText(assetData, "File");
    // A missing member or one that is not a JSON bool counts as no mirroring.
    const bool flip = assetData.hasMember("FlipX") && assetData["FlipX"].getType() == KyJsonContainer::kBool &&
                      assetData["FlipX"].asBool();
    std::string path;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (file.empty() || !KyAssetSourceDB::getSourcePath(file, path) || !reader.loadFromFile(doc, path)) {
        kyLog("KyCollisionMeshAsset: cannot read scene '%s'\n", file.c_str());
        return false;
    }
    KyGfxBakeScene scene;
    if (!doc.hasMember("KyGfxScene") || !scene.load(doc["KyGfxScene"])) {
        kyLog("KyCollisionMeshAsset: '%s' holds no usable scene\n", file.c_str());
        return false;
    }
    scene.flattenHierarchy();
    if (flip) scene.flipX();

    std::set<std::string> names;
    scene.gatherMaterialNames(names);
    // The scene's material name is itself the key in the asset data, and its value names the
    // collision material asset. An unassigned material maps to the empty name and so to the
    // default settings. Assigned assets are recorded as dependencies because their values are
    // copied into the baked mesh.
    std::map<std::string, std::string> targets;
    for (const std::string& name : names) {
        const std::string target = collisionMeshAssetText(assetData, name.c_str());
        targets[name] = target;
        if (!target.empty()) params.dependencies.addAsset("KyCollisionMaterialAsset", target);
    }
    scene.renameMaterials(targets);

    // Positions are the first three floats of every source vertex.
    KyCollisionMesh::KyScene triangles;
    // Parts are collected under their new names, so those given the same collision material append
    // to one list and become one material of the mesh. The limit of 31 therefore applies to the
    // names after renaming.
    for (const auto& [material, corners] : scene.parts) {
        std::vector<KyVector3>& out = triangles[material];
        out.reserve(corners.size());
        for (const KyGfxBakeVertex& v : corners) {
            // The vertex is raw bytes; copying them out avoids reading floats through a pointer of
            // the wrong type or alignment.
            float p[3];
            std::memcpy(p, v.bytes, sizeof(p));
            out.push_back(KyVector3(p[0], p[1], p[2]));
        }
    }
    KyCollisionMesh mesh;
    // The lookup receives the renamed keys, which are collision material asset names, and reads
    // their values for this bake's target.
    if (!mesh.build(triangles, [&](const std::string& name) { return collisionMeshAssetMaterial(name, params); })) {
        kyLog("KyCollisionMeshAsset: '%s' does not build a collision mesh\n", file.c_str());
        return false;
    }
    // Reached only after a successful build, so a failed bake writes nothing to the writer.
    mesh.save(params.writer);
    return true;
}

// Until a readable scene file is chosen there are no material names, and just the file and mirror
// properties appear. Once it is, each of its materials gets a property defaulting to no asset.
void KyCollisionMeshAsset::schema(const KyJsonContainer& assetData, KyJsonContainer& schema) {
    setSchemaDefaultPath(schema, "Models");
    addSchemaFileProperty(schema, "File", "json", "Data/Models", "Model scene whose triangles collide");
    addSchemaBoolProperty(schema, "FlipX", false, "Mirror the scene on the X axis");
    std::set<std::string> names;
    std::string path;
    KyJsonContainer doc;
    KyJsonReader reader;
    const std::string file = collisionMeshAssetText(assetData, "File");
    if (!file.empty() && KyAssetSourceDB::getSourcePath(file, path) && reader.loadFromFile(doc, path) &&
        doc.hasMember("KyGfxScene"))
        getSceneMaterialNames(doc["KyGfxScene"], names);
    for (const std::string& name : names)
        addSchemaAssetProperty(schema, name.c_str(), "KyCollisionMaterialAsset", "None", "");
}

// The old mesh goes first, and the new one is kept only if it loads completely; after a failure
// the asset holds no mesh. Since this clears a mesh already held, no body in the world may still
// be using it.
bool KyCollisionMeshAsset::load(KyBinaryDataReader& reader) {
    unload();
    auto mesh = std::make_unique<KyCollisionMesh>();
    if (!mesh->load(reader)) {
        kyLog("KyCollisionMeshAsset: '%s' holds a bad collision mesh\n", getName().c_str());
        return false;
    }
    m_mesh = std::move(mesh);
    return true;
}

// Does nothing when no mesh is held, so load can call it unconditionally. Pointers to the mesh
// taken earlier are invalid afterwards.
void KyCollisionMeshAsset::unload() {
    if (!m_mesh) return;
    m_mesh->clear();
    m_mesh.reset();
}
