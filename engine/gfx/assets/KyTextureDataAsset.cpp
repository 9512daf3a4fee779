/*
 * Bakes a TGA into texture data that stays in memory and reads it back without a graphics device.
 * The bake writes the flag byte, then loads, flips and possibly halves the image before the levels
 * are built from it. Loading reads the same flag and combines it with the low detail setting owned
 * by KyTextureAsset, so that setting must be in place before the load.
 */
#include "KyTextureDataAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyJsonContainer.h"
#include "KyLightMapAsset.h"
#include "KyTextureAsset.h"
#include "KyTextureBakeSettings.h"
#include "KyTgaImage.h"

#include <string>

const KyTypeRecord KyTextureDataAsset::kTypeRecord{"KyTextureDataAsset", &KyAsset::kTypeRecord};

namespace {
// Platforms whose devices take row 0 as the top of the picture.
bool textureDataTopRowFirst(const std::string& platform) {
    // The names must match exactly; for any other platform the rows stay in the order the image
    // loader gives.
    for (const char* p : {"Win32", "Uwp", "Xb1", "Ps4", "Steam"})
        if (platform == p) return true;
    return false;
}
}  // namespace

void KyTextureDataAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    // Takes the light map's entries as they are and adds the mip switch after them, so a change to
    // that schema shows up here too.
    KyLightMapAsset::writeSchema(schema, "Textures");
    KyJsonContainer& mips = schema["Properties"].append();
    mips["Type"].putValue("Bool");
    mips["Name"].putValue("Create Mip Maps");
    mips["ToolTip"].putValue("Create mip maps");
    mips["Default"].putValue(true);
}

bool KyTextureDataAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    const bool mips = KyTextureBakeSettings::readBool(assetData, "Create Mip Maps", true);
    const uint8_t reduce = KyTextureBakeSettings::readBool(assetData, "Reduce for Mobile", true) ? 1 : 0;
    params.writer.writeData(&reduce, 1);
    const std::string& file = assetData["File"].asString();
    std::string path;
    if (!KyAssetSourceDB::getSourcePath(file, path)) return false;
    params.dependencies.addFile(file);
    KyTgaImage image;
    if (image.loadFile(path) != KyTgaImage::kLoaded) return false;
    if (textureDataTopRowFirst(params.platform)) image.flipRows();
    // Halving comes before createFromImage, so level 0 and the whole chain start from the reduced
    // picture.
    if (KyLightMapAsset::isMobileBake(assetData, params)) image.halve(1);
    const int32_t bits = image.getBitsPerPixel();
    const int32_t format = bits == 8    ? KyTextureData::FORMAT_R
                           : bits == 24 ? KyTextureData::FORMAT_RGB
                                        : KyTextureData::FORMAT_RGBA;
    KyTextureEncoderSettings settings;
    settings.params[2] = 4;
    settings.params[3] = 2;
    KyTextureData data;
    if (!data.createFromImage(image, format, mips, settings)) return false;
    data.write(params.writer);
    return true;
}

bool KyTextureDataAsset::load(KyBinaryDataReader& reader) {
    // Cleared before the flag is read, so input too short for even that byte leaves the asset
    // empty instead of keeping old data.
    unload();
    uint8_t reduce = 0;
    if (!reader.readData(&reduce, 1)) return false;
    return m_data.read(reader, reduce && KyTextureAsset::getLowTextureDetail() ? 1 : 0);
}
