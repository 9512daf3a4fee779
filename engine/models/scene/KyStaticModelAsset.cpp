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

bool KyStaticModelAsset::bake(const KyJsonContainer& data, KyAssetBakeParams& params) {
    params.writer.writeValue(KyModelAssetBake::startDistance(data, "LOD 1 Start Dist", 10.0f));
    params.writer.writeValue(KyModelAssetBake::startDistance(data, "LOD 2 Start Dist", 50.0f));
    params.writer.writeValue(KyModelAssetBake::startDistance(data, "LOD 3 Start Dist", 200.0f));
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
    params.dependencies.addFile(main);
    if (!bakeScene(data, params, main)) return false;
    const std::string& ultra = data["File Ultra"].asString();
    KyAssetFactory* factory = KyAssetFactory::instance();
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
    std::string dir = main.substr(0, main.find_last_of('/') == std::string::npos ? 0 : main.find_last_of('/'));
    if (dir.empty()) dir = "Data/Models";
    const char* files[] = {"File", "File LOD 1", "File LOD 2", "File Ultra"};
    for (int i = 0; i < 4; ++i) {
        KyJsonContainer& p = schema["Properties"].append();
        p["Type"].putValue("File");
        p["Name"].putValue(files[i]);
        p["Extension"].putValue("json");
        p["DefaultPath"].putValue(i == 0 ? std::string("Data/Models") : dir);
        p["ToolTip"].putValue("");
    }
    const struct {
        const char* name;
        float value;
    } floats[] = {{"LOD 1 Start Dist", 10.0f}, {"LOD 2 Start Dist", 50.0f}, {"LOD 3 Start Dist", 200.0f}};
    for (const auto& f : floats) {
        KyJsonContainer& p = schema["Properties"].append();
        p["Type"].putValue("Float");
        p["Name"].putValue(f.name);
        p["Default"].putValue(f.value);
        p["ToolTip"].putValue("");
    }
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
    if (!reader.read(m_lod1StartDistance) || !reader.read(m_lod2StartDistance) || !reader.read(m_lod3StartDistance) ||
        !KyModelSceneSlot::load(reader, m_lod2Scene, false) || !KyModelSceneSlot::load(reader, m_lod1Scene, false) ||
        !KyModelSceneSlot::load(reader, m_mainScene, true) || !KyModelSceneSlot::load(reader, m_ultraScene, false)) {
        unload();
        return false;
    }
    return true;
}

void KyStaticModelAsset::unload() {
    KyModelSceneSlot::release(m_mainScene);
    KyModelSceneSlot::release(m_lod1Scene);
    KyModelSceneSlot::release(m_lod2Scene);
    KyModelSceneSlot::release(m_ultraScene);
}
