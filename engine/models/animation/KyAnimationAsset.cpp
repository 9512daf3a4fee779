/*
 * Bakes a clip from its JSON document and loads the baked result into an asset that owns one
 * reference to it. bake and load each go through a temporary clip object, so neither passes on a
 * clip that failed to read.
 */
#include "KyAnimationAsset.h"

#include "KyAnimation.h"
#include "KyAssetBakeParams.h"
#include "KyAssetSourceDB.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

const KyTypeRecord KyAnimationAsset::kTypeRecord{"KyAnimationAsset", &KyAsset::kTypeRecord};

KyAnimationAsset::~KyAnimationAsset() { unload(); }

bool KyAnimationAsset::load(KyBinaryDataReader& reader) {
    // The old clip goes first, so a failed load leaves the asset empty instead of holding the
    // earlier clip.
    unload();
    KyAnimation* animation = new KyAnimation();
    if (!animation->load(reader)) {
        animation->removeRef();
        return false;
    }
    // Takes over the reference from creation, which unload later drops.
    m_animation = animation;
    return true;
}

void KyAnimationAsset::unload() {
    if (m_animation) m_animation->removeRef();
    m_animation = nullptr;
}

bool KyAnimationAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    std::string path;
    if (!KyAssetSourceDB::getSourcePath(assetData["File"].asString(), path)) return false;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromFile(doc, path) || !doc.hasMember("KyAnimation")) return false;
    KyAnimation* animation = new KyAnimation();
    const bool ok = animation->loadSource(doc["KyAnimation"], assetData["Additive"].asBool());
    // Runs only after the whole source has converted, so a failed bake writes nothing.
    if (ok) animation->save(params.writer);
    animation->removeRef();
    return ok;
}

void KyAnimationAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    schema["DefaultPath"].putValue("Models");
    // The property names here have to match the members bake reads, "File" and "Additive".
    KyJsonContainer& file = schema["Properties"].append();
    file["Type"].putValue("File");
    file["Name"].putValue("File");
    file["Extension"].putValue("json");
    file["DefaultPath"].putValue("Data/Models");
    file["ToolTip"].putValue("");
    KyJsonContainer& additive = schema["Properties"].append();
    additive["Type"].putValue("Bool");
    additive["Name"].putValue("Additive");
    additive["Default"].putValue(false);
    additive["ToolTip"].putValue("");
}
