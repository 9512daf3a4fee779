/*
 * Bakes a static model's source documents into one binary stream and loads that stream back into
 * up to four scenes. bake and load are two halves of one format: the distances, then LOD 2, LOD 1,
 * main and Ultra, so a change to the order or presence bytes of one needs the same change in the
 * other. bakeScene carries each document from JSON through flattening, optional flipping and
 * renaming to the scene bake. schema describes the editable members that the bake reads.
 */
#include "KyStaticModelAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyGfxBakeScene.h"
#include "KyGfxStaticScene.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyModelAssetBake.h"
#include "KyModelSceneSlot.h"

const KyTypeRecord KyStaticModelAsset::kTypeRecord{"KyStaticModelAsset", &KyAsset::kTypeRecord};

namespace {
// Used by both bake and schema, so the schema's default equals the value baked when the member is
// absent.
constexpr KyModelAssetBake::StartDistance kStaticLod1{"LOD 1 Start Dist", 10.0f};
constexpr KyModelAssetBake::StartDistance kStaticLod2{"LOD 2 Start Dist", 50.0f};
constexpr KyModelAssetBake::StartDistance kStaticLod3{"LOD 3 Start Dist", 200.0f};
}  // namespace

bool KyStaticModelAsset::bake(const KyJsonContainer& data, KyAssetBakeParams& params) {
    KyModelAssetBake::writeStartDistances(data, {kStaticLod1, kStaticLod2, kStaticLod3}, params);
    for (const char* member : {"File LOD 2", "File LOD 1"}) {
        const std::string& file = data[member].asString();
        const uint8_t present = file.empty() ? 0 : 1;
        params.writer.writeData(&present, 1);
        if (present) {
            params.dependencies.addFile(file);
            if (!bakeScene(data, params, file)) return false;
        }
    }
    const std::string& main = data["File"].asString();
    // The main scene has no presence byte, and bakeScene refuses an empty name, so an asset
    // without "File" fails to bake.
    params.dependencies.addFile(main);
    if (!bakeScene(data, params, main)) return false;
    const std::string& ultra = data["File Ultra"].asString();
    KyAssetFactory* factory = KyAssetFactory::instance();
    // Without a factory the target counts as not mobile, so Ultra is baked if named.
    const bool mobile = factory && factory->evaluateAssetRule("Mobile Sku", params.platform, params.sku);
    const uint8_t present = (!ultra.empty() && !mobile) ? 1 : 0;
    params.writer.writeData(&present, 1);
    if (!present) return true;
    params.dependencies.addFile(ultra);
    return bakeScene(data, params, ultra);
}

bool KyStaticModelAsset::bakeScene(const KyJsonContainer& data, KyAssetBakeParams& params,
                                   const std::string& document) {
    std::string path;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (document.empty() || !KyAssetSourceDB::getSourcePath(document, path) || !reader.loadFromFile(doc, path) ||
        !doc.hasMember("KyGfxScene"))
        return false;
    KyGfxBakeScene scene;
    if (!scene.load(doc["KyGfxScene"])) return false;
    // Either way flattening happens: per top-level node here, or over the whole scene in one call
    // below.
    if (data["Keep Hierarchy"].asBool()) {
        for (KyGfxBakeScene::Node& node : scene.nodes) node.flatten();
    } else {
        scene.flattenHierarchy();
    }
    if (data["FlipX"].asBool()) scene.flipX();
    KyModelAssetBake::renameMaterials(scene, data, params, "Default");
    return KyGfxStaticScene::bake(params, scene, params.writer);
}

void KyStaticModelAsset::schema(const KyJsonContainer& data, KyJsonContainer& schema) {
    schema["DefaultPath"].putValue("Models");
    const std::string& main = data["File"].asString();
    // Cuts the file name off: "Data/Models/Rock/a.json" gives "Data/Models/Rock". Without a slash
    // the length is 0, and the default below applies.
    std::string dir = main.substr(0, main.find_last_of('/') == std::string::npos ? 0 : main.find_last_of('/'));
    if (dir.empty()) dir = "Data/Models";
    KyModelAssetBake::addFileProperties(schema, {"File", "File LOD 1", "File LOD 2", "File Ultra"}, dir);
    KyModelAssetBake::addStartDistanceProperties(schema, {kStaticLod1, kStaticLod2, kStaticLod3});
    const struct {
        const char* name;
        const char* tip;
    } bools[] = {{"FlipX", "Flip mesh on X-Axis"}, {"Keep Hierarchy", ""}};
    for (const auto& b : bools) {
        KyJsonContainer& p = schema["Properties"].append();
        p["Type"].putValue("Bool");
        p["Name"].putValue(b.name);
        p["Default"].putValue(false);
        p["ToolTip"].putValue(b.tip);
    }
}

bool KyStaticModelAsset::load(KyBinaryDataReader& reader) {
    // The chain stops at the first failed read, and unload then drops the scenes already loaded,
    // including those held from an earlier load.
    if (!reader.read(m_lod1StartDistance) || !reader.read(m_lod2StartDistance) || !reader.read(m_lod3StartDistance) ||
        !KyModelSceneSlot::load(reader, m_lod2Scene, false) || !KyModelSceneSlot::load(reader, m_lod1Scene, false) ||
        !KyModelSceneSlot::load(reader, m_mainScene, true) || !KyModelSceneSlot::load(reader, m_ultraScene, false)) {
        unload();
        return false;
    }
    return true;
}

// release also nulls the slot, so the destructor may call this again after a failed load.
void KyStaticModelAsset::unload() {
    KyModelSceneSlot::release(m_mainScene);
    KyModelSceneSlot::release(m_lod1Scene);
    KyModelSceneSlot::release(m_lod2Scene);
    KyModelSceneSlot::release(m_ultraScene);
}
