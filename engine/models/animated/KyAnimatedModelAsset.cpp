/*
 * Bakes an animated model from JSON sources into a binary stream, loads that stream back, and
 * describes the asset's editable properties. The stream holds the start distances, the main
 * skeleton, an optional LOD 1 scene, the main scene and an optional ultra scene. load reads in
 * exactly that order, so a change to bake must be matched there. Every scene must have as many
 * bones as the main skeleton, since that is the one skeleton stored.
 */
#include "KyAnimatedModelAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyGfxAnimatedScene.h"
#include "KyGfxBakeScene.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLog.h"
#include "KyModelAssetBake.h"
#include "KyModelSceneSlot.h"
#include "KySkeleton.h"

#include <map>
#include <set>

const KyTypeRecord KyAnimatedModelAsset::kTypeRecord{"KyAnimatedModelAsset", &KyAsset::kTypeRecord};

namespace {
// Shared by bake and schema, so that both use the same property names and defaults.
constexpr KyModelAssetBake::StartDistance kAnimatedLod1{"LOD 1 Start Dist", 10.0f};
constexpr KyModelAssetBake::StartDistance kAnimatedLod2{"LOD 2 Start Dist", 50.0f};

// The document's "KyAnimatedModel" member; false when the file cannot be
// read or lacks it.
bool loadAnimatedModelDocument(const std::string& file, KyJsonContainer& doc) {
    std::string path;
    KyJsonReader reader;
    // The tests run in order: the path must be resolved before the reader uses it, and the member
    // is looked up only in a document that was read.
    return !file.empty() && KyAssetSourceDB::getSourcePath(file, path) && reader.loadFromFile(doc, path) &&
           doc.hasMember("KyAnimatedModel");
}

// The document's skeleton, or null (logged) when it is missing, bad or too big.
KySkeleton* loadAnimatedModelSkeleton(const std::string& file, const KyJsonContainer& doc) {
    // On success the caller owns this reference and must call removeRef; the failure paths drop it
    // here.
    KySkeleton* skeleton = new KySkeleton();
    if (!skeleton->loadSource(doc["KyAnimatedModel"]["Skeleton"])) {
        kyLog("animated model bake: \"%s\" has no valid skeleton", file.c_str());
        skeleton->removeRef();
        return nullptr;
    }
    if (skeleton->getBoneCount() > KyAnimatedModelAsset::kMaxBones) {
        kyLog("animated model bake: \"%s\" has %d bones, more than %d", file.c_str(), skeleton->getBoneCount(),
              KyAnimatedModelAsset::kMaxBones);
        skeleton->removeRef();
        return nullptr;
    }
    return skeleton;
}
}  // namespace

bool KyAnimatedModelAsset::bake(const KyJsonContainer& data, KyAssetBakeParams& params) {
    KyModelAssetBake::writeStartDistances(data, {kAnimatedLod1, kAnimatedLod2}, params);
    const std::string& main = data["File"].asString();
    KyJsonContainer doc;
    // Opened ahead of the LOD 1 scene because its skeleton comes earlier in the stream; bakeScene
    // reads the file again for the geometry.
    if (!loadAnimatedModelDocument(main, doc)) {
        kyLog("animated model bake: cannot read \"%s\"", main.c_str());
        return false;
    }
    params.dependencies.addFile(main);
    KySkeleton* skeleton = loadAnimatedModelSkeleton(main, doc);
    if (!skeleton) return false;
    skeleton->save(params.writer);
    // Taken before the reference is dropped, since bakeScene checks every scene against it.
    const int32_t bones = skeleton->getBoneCount();
    skeleton->removeRef();

    const std::string& lod1 = data["File LOD 1"].asString();
    const uint8_t lod1Present = lod1.empty() ? 0 : 1;
    // Written even when it is 0, as this byte tells the reader whether a scene follows.
    params.writer.writeData(&lod1Present, 1);
    if (lod1Present) {
        params.dependencies.addFile(lod1);
        if (!bakeScene(data, params, lod1, bones)) return false;
    }
    if (!bakeScene(data, params, main, bones)) return false;

    const std::string& ultra = data["File Ultra"].asString();
    KyAssetFactory* factory = KyAssetFactory::instance();
    // Without a factory the rule cannot be evaluated and counts as not mobile, so a named ultra
    // file is baked.
    const bool mobile = factory && factory->evaluateAssetRule("Mobile Sku", params.platform, params.sku);
    const uint8_t ultraPresent = (!ultra.empty() && !mobile) ? 1 : 0;
    params.writer.writeData(&ultraPresent, 1);
    // On a mobile SKU the ultra file is neither baked nor recorded as a dependency.
    if (!ultraPresent) return true;
    params.dependencies.addFile(ultra);
    return bakeScene(data, params, ultra, bones);
}

bool KyAnimatedModelAsset::bakeScene(const KyJsonContainer& data, KyAssetBakeParams& params, const std::string& file,
                                     int32_t boneCount) {
    KyJsonContainer doc;
    if (!loadAnimatedModelDocument(file, doc)) {
        kyLog("animated model bake: cannot read \"%s\"", file.c_str());
        return false;
    }
    KyGfxBakeScene scene;
    if (!scene.load(doc["KyAnimatedModel"])) {
        kyLog("animated model bake: \"%s\" holds inconsistent geometry", file.c_str());
        return false;
    }
    // Only root parts are drawn.
    scene.flattenHierarchy();
    KyModelAssetBake::renameMaterials(scene, data, params, "DefaultAnimated");
    // The scene reaches the writer before the rig check below, so output may already exist when
    // this method answers false.
    if (!KyGfxAnimatedScene::bake(params, scene, params.writer)) return false;
    // Loaded only for the comparison and never saved: a LOD with 60 bones under a main skeleton of
    // 62 fails the bake.
    KySkeleton* skeleton = loadAnimatedModelSkeleton(file, doc);
    const bool same = skeleton && skeleton->getBoneCount() == boneCount;
    if (skeleton) skeleton->removeRef();
    if (!same) kyLog("animated model bake: \"%s\" is not rigged to the main skeleton", file.c_str());
    return same;
}

void KyAnimatedModelAsset::schema(const KyJsonContainer& data, KyJsonContainer& schema) {
    schema["DefaultPath"].putValue("Models");
    const std::string& main = data["File"].asString();
    const size_t slash = main.find_last_of('/');
    // "Models/Hero/body.json" gives "Models/Hero"; a name without a slash gives an empty
    // directory.
    const std::string dir = slash == std::string::npos ? std::string() : main.substr(0, slash);
    const char* files[] = {"File", "File LOD 1", "File Ultra"};
    KyModelAssetBake::addFileProperties(schema, {files[0], files[1], files[2]}, dir);
    KyModelAssetBake::addStartDistanceProperties(schema, {kAnimatedLod1, kAnimatedLod2});
    std::set<std::string> added;
    for (const char* member : files) {
        const std::string& file = data[member].asString();
        KyJsonContainer doc;
        KyGfxBakeScene scene;
        // A missing or unreadable file is passed over, so the materials of the other files are
        // still listed.
        if (file.empty() || !loadAnimatedModelDocument(file, doc) || !scene.load(doc["KyAnimatedModel"])) continue;
        std::set<std::string> names;
        scene.gatherMaterialNames(names);
        for (const std::string& name : names) {
            // A material used by several files gets a single property.
            if (!added.insert(name).second) continue;
            KyJsonContainer& p = schema["Properties"].append();
            p["Type"].putValue("AssetName");
            p["AssetType"].putValue("KyMaterialAsset");
            p["Name"].putValue(name);
            // The same fallback name that bakeScene passes to renameMaterials.
            p["Default"].putValue("DefaultAnimated");
            p["ToolTip"].putValue("");
        }
    }
}

bool KyAnimatedModelAsset::load(KyBinaryDataReader& reader) {
    if (!reader.read(m_lod1StartDistance) || !reader.read(m_lod2StartDistance)) {
        unload();
        return false;
    }
    // A reload clears and refills the existing skeleton, so holders of a reference keep the same
    // object.
    if (m_skeleton)
        m_skeleton->clear();
    else
        m_skeleton = new KySkeleton();
    // The short-circuit order is the stream order. The last argument is true for the main scene
    // alone, the one for which bake writes no presence byte.
    if (!m_skeleton->load(reader) || m_skeleton->getBoneCount() > kMaxBones ||
        !KyModelSceneSlot::load(reader, m_lod1Scene, false) || !KyModelSceneSlot::load(reader, m_mainScene, true) ||
        !KyModelSceneSlot::load(reader, m_ultraScene, false)) {
        // A failure at any step drops everything, so no partly loaded model remains.
        unload();
        return false;
    }
    return true;
}

// Also called by load after a failure, when some scenes may not have been read yet.
void KyAnimatedModelAsset::unload() {
    KyModelSceneSlot::release(m_mainScene);
    KyModelSceneSlot::release(m_lod1Scene);
    KyModelSceneSlot::release(m_ultraScene);
    if (m_skeleton) m_skeleton->removeRef();
    // Makes the next load create a new skeleton, and keeps a second unload from releasing this one
    // again.
    m_skeleton = nullptr;
}
