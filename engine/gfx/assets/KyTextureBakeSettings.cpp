/*
 * Defines the settings of texture and cube texture assets in one place: the schema that offers
 * them, the readers that turn their texts into numbers, and the bake that uses them. bakeSource
 * writes the flag byte, resolves and records the source file, reads the sampler and lets
 * KyTextureConverter append the record. rebake fetches the asset's current source data and runs
 * the same bake into fresh params, which reloadInPlace then reads back. Setting names are plain
 * strings repeated in schema and readers, so a renamed key must change in both.
 */
#include "KyTextureBakeSettings.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyJsonContainer.h"
#include "KyTextureConverter.h"

#include <string>

namespace {
// Order matters in the sampler lists: readEnum returns a text's position, and that number goes
// into the baked record. Inserting a choice in front of others would change the meaning of
// existing numbers; "CLAMP" is 1 because it stands second.
const char* const kAddress[] = {"WRAP", "CLAMP"};
const char* const kFilter[] = {"POINT", "LINEAR"};
const char* const kMip[] = {"NONE", "POINT", "LINEAR"};
const char* const kType2d[] = {"DEFAULT", "BUMP", "SDF"};
const char* const kFormatDx[] = {"32BIT", "S3TC"};
const char* const kFormatIos[] = {"32BIT", "S3TC", "PVRTC"};
const char* const kFormatOgles[] = {"32BIT", "ETC1/DXT5"};
const char* const kFormatOglesCube[] = {"32BIT", "ETC1/S3TC"};
const char* const kQuality[] = {"LOW", "MEDIUM", "HIGH"};

// Appends one property and returns it, so the caller can add what its type needs, such as
// "Default", "Choices" or "Extension".
KyJsonContainer& entry(KyJsonContainer& schema, const char* type, const char* name, const char* tip) {
    KyJsonContainer& p = schema["Properties"].append();
    p["Type"].putValue(type);
    p["Name"].putValue(name);
    p["ToolTip"].putValue(tip);
    return p;
}

// The default is passed as a position but stored as text, so def must be below count. With kMip,
// count 3 and def 1 the schema's default reads "POINT".
void enumEntry(KyJsonContainer& schema, const char* name, const char* const* choices, int count, int def,
               const char* tip) {
    KyJsonContainer& p = entry(schema, "Enum", name, tip);
    KyJsonContainer& list = p["Choices"];
    list.makeArray();
    for (int i = 0; i < count; ++i) list.append().putValue(choices[i]);
    p["Default"].putValue(choices[def]);
}

void boolEntry(KyJsonContainer& schema, const char* name, bool def, const char* tip) {
    entry(schema, "Bool", name, tip)["Default"].putValue(def);
}
}  // namespace

// The comparison is exact, including case: for "AddressU", "CLAMP" gives 1 while "Clamp" matches
// nothing and gives the fallback 0. A wrong text is not reported. count must not exceed the length
// of choices.
int32_t KyTextureBakeSettings::readEnum(const KyJsonContainer& data, const char* key, const char* const* choices,
                                        int count, int32_t fallback) {
    if (!data.hasMember(key)) return fallback;
    const std::string& text = data[key].asString();
    for (int i = 0; i < count; ++i)
        if (text == choices[i]) return i;
    return fallback;
}

bool KyTextureBakeSettings::readBool(const KyJsonContainer& data, const char* key, bool fallback) {
    return data.hasMember(key) ? data[key].asBool() : fallback;
}

// Data without any of these keys gives 0, 0, 1, 1, 2: wrap on both axes, linear magnification and
// minification, and linear between mip levels.
KyTextureParams KyTextureBakeSettings::readSampler(const KyJsonContainer& data) {
    KyTextureParams p;
    p.addressU = readEnum(data, "AddressU", kAddress, 2, 0);
    p.addressV = readEnum(data, "AddressV", kAddress, 2, 0);
    p.magFilter = readEnum(data, "MagFilter", kFilter, 2, 1);
    p.minFilter = readEnum(data, "MinFilter", kFilter, 2, 1);
    p.mipFilter = readEnum(data, "MipFilter", kMip, 3, 2);
    return p;
}

// The order of the calls is the order of the entries in "Properties". The cube switch changes only
// the texture type and the three format entries; the file, ETC, alpha, mobile and sampler entries
// are common to both.
void KyTextureBakeSettings::writeSchema(KyJsonContainer& schema, bool cube) {
    schema["DefaultPath"].putValue("Textures");
    KyJsonContainer& file = entry(schema, "File", "File", "");
    file["Extension"].putValue("tga");
    file["DefaultPath"].putValue("Data/Textures");
    file["Default"].putValue("");
    if (cube) {
        // A count of 1 cuts the shared list after "DEFAULT", so cubes are not offered "BUMP" or
        // "SDF".
        enumEntry(schema, "Type", kType2d, 1, 0, "DEFAULT - best compression/fastest speed");
        enumEntry(schema, "Format DX", kFormatDx, 2, 1,
                  "DirectX Format:\n32BIT - uncompressed\nS3TC - DXT1 for 24 bit, DXT5 for 32 bit, DXT1 for 1-bit alpha");
        enumEntry(schema, "Format IOS", kFormatIos, 3, 2,
                  "iOS Format:\n32BIT - uncompressed\nS3TC - DXT1 for 24 bit, DXT5 for 32 bit, DXT1 for 1-bit alpha, "
                  "decompressed at run-time\nPVRTC - PowerVR texture compression");
        enumEntry(schema, "Format OGLES", kFormatOglesCube, 2, 1,
                  "OpenGL ES Format:\n32BIT - uncompressed\nETC1/S3TC - ETC1 for 24 bit, DXT5 for 32 bit, DXT1 for "
                  "1-bit alpha");
    } else {
        enumEntry(schema, "Type", kType2d, 3, 0,
                  "DEFAULT - best compression/fastest speed\nBUMP - intended for normal maps\nSDF - signed distance field");
        enumEntry(schema, "Format DX", kFormatDx, 2, 1,
                  "DirectX Format:\n32BIT - uncompressed\nS3TC - DXT1 for 24 bit, DXT5 for 32 bit");
        enumEntry(schema, "Format IOS", kFormatIos, 3, 2,
                  "iOS Format:\n32BIT - uncompressed\nS3TC - DXT1 for 24 bit, DXT5 for 32 bit, decompressed at "
                  "run-time\nPVRTC - PowerVR texture compression");
        enumEntry(schema, "Format OGLES", kFormatOgles, 2, 1,
                  "OpenGL ES Format:\n32BIT - uncompressed\nETC1/DXT5 - ETC1 for 24 bit, DXT5 for 32 bit");
    }
    enumEntry(schema, "ETC Quality", kQuality, 3, 0,
              "LOW - lowest quality, fastest speed\nMEDIUM - medium quality, medium speed\nHIGH - high quality, slow "
              "speed");
    boolEntry(schema, "ETC Dithering", false, "Enable dithering for ETC compression");
    boolEntry(schema, "Assume 1-Bit Alpha", false, "Assume alpha channel is 1-bit");
    // The same default as the fallback in bakeSource, so an asset that never stored this key bakes
    // as the schema shows it. Change both together.
    boolEntry(schema, "Reduce for Mobile", true, "Scale down on mobile devices");
    const char* addressTip =
        "WRAP - tile at every integer junction\nCLAMP - texture coordinates outside the range [0.0, 1.0] are set to "
        "the texture color at 0.0 or 1.0, respectively";
    const char* filterTip = "POINT - point filtering (nearest texel)\nLINEAR - bilinear interpolation filtering";
    enumEntry(schema, "AddressU", kAddress, 2, 0, addressTip);
    enumEntry(schema, "AddressV", kAddress, 2, 0, addressTip);
    enumEntry(schema, "MagFilter", kFilter, 2, 1, filterTip);
    enumEntry(schema, "MinFilter", kFilter, 2, 1, filterTip);
    enumEntry(schema, "MipFilter", kMip, 3, 1,
              "NONE - mipmapping disabled\nPOINT - nearest point mipmap filtering\nLINEAR - linear mipmap "
              "interpolation");
}

bool KyTextureBakeSettings::bakeSource(const KyJsonContainer& assetData, KyAssetBakeParams& params, bool cube) {
    const uint8_t reduce = readBool(assetData, "Reduce for Mobile", true) ? 1 : 0;
    // The flag byte must come first, since load reads it before it hands the rest to the device.
    // It is written before the source is checked, so the output has meaning only when this returns
    // true.
    params.writer.writeData(&reduce, 1);
    const std::string& file = assetData["File"].asString();
    std::string path;
    if (!KyAssetSourceDB::getSourcePath(file, path)) return false;
    // Recorded before the conversion, so a source that is found but does not convert is still a
    // dependency. A refused name adds none.
    params.dependencies.addFile(file);
    const KyTextureParams sampler = readSampler(assetData);
    return cube ? KyTextureConverter::convertCube(path, sampler, params.writer)
                : KyTextureConverter::convert2d(path, sampler, params.writer);
}

// The caller owns the params and must read their output only after true: they are replaced once
// the source data is found, and stay set even if the bake then fails.
bool KyTextureBakeSettings::rebake(const char* type, const std::string& name, bool cube,
                                   std::unique_ptr<KyAssetBakeParams>& params) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyAssetSourceDB* db = factory ? factory->getSourceDB() : nullptr;
    if (!db) return false;
    const KyJsonContainer& data =
        db->getAssetData("Steam", factory->getSku(), factory->getLanguage(), type, name.c_str());
    // Without a data object the reload ends here, before params is touched.
    if (!data.getObject()) return false;
    params = std::make_unique<KyAssetBakeParams>("Steam", factory->getSku(), factory->getLanguage());
    return bakeSource(data, *params, cube);
}
