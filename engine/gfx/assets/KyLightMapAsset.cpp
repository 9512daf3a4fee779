/*
 * Turns a light map source into a device texture record at bake time and holds the loaded texture
 * at run time. The bake resolves the source path, records the dependency and lets the texture
 * converter append to the bake's writer; load hands the reader straight to the graphics device and
 * keeps the single reference it gets until unload. The static helpers take the folder or path from
 * their caller, so they hold no state of their own.
 */
#include "KyLightMapAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyGfx.h"
#include "KyJsonContainer.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyTextureConverter.h"

const KyTypeRecord KyLightMapAsset::kTypeRecord{"KyLightMapAsset", &KyAsset::kTypeRecord};

// The rule is evaluated only when the switch is on and a factory exists; without a factory the
// answer is false.
bool KyLightMapAsset::isMobileBake(const KyJsonContainer& assetData, const KyAssetBakeParams& params) {
    bool reduce = true;
    if (assetData.hasMember("Reduce for Mobile")) assetData["Reduce for Mobile"].getValue(reduce);
    const KyAssetFactory* factory = KyAssetFactory::instance();
    return reduce && factory && factory->evaluateAssetRule("Mobile Sku", params.platform, params.sku);
}

bool KyLightMapAsset::convertSource(const KyJsonContainer& assetData, KyAssetBakeParams& params,
                                    std::string& path) {
    const std::string& file = assetData["File"].asString();
    if (!KyAssetSourceDB::getSourcePath(file, path)) return false;
    // Recorded before the conversion, so a source that resolves but fails to convert is still a
    // dependency.
    params.dependencies.addFile(file);
    // Maps are stretched over one surface: clamped, filtered, fully mipped.
    KyTextureParams sampler;
    sampler.addressU = 1;
    sampler.addressV = 1;
    sampler.magFilter = 1;
    sampler.minFilter = 1;
    sampler.mipFilter = 2;
    return KyTextureConverter::convert2d(path, sampler, params.writer);
}

void KyLightMapAsset::writeSchema(KyJsonContainer& schema, const char* folder) {
    schema["DefaultPath"].putValue(folder);
    KyJsonContainer& file = schema["Properties"].append();
    file["Type"].putValue("File");
    file["Name"].putValue("File");
    file["ToolTip"].putValue("");
    file["Extension"].putValue("tga");
    file["DefaultPath"].putValue(std::string("Data/") + folder);
    file["Default"].putValue("");
    KyJsonContainer& reduce = schema["Properties"].append();
    reduce["Type"].putValue("Bool");
    reduce["Name"].putValue("Reduce for Mobile");
    reduce["ToolTip"].putValue("Scale down on mobile devices");
    reduce["Default"].putValue(true);
}

void KyLightMapAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) { writeSchema(schema, "LightMaps"); }

bool KyLightMapAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    std::string path;
    return convertSource(assetData, params, path);
}

bool KyLightMapAsset::load(KyBinaryDataReader& reader) {
    // Drops the texture of an earlier load first, so a repeated load does not leak its reference
    // and a failed one leaves null.
    unload();
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return false;
    m_texture = gfx->loadTexture(reader, KyTextureAsset::getLowTextureDetail() ? 1 : 0);
    return m_texture != nullptr;
}

void KyLightMapAsset::unload() {
    if (!m_texture) return;
    m_texture->removeRef();
    m_texture = nullptr;
}
