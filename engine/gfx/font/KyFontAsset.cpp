/*
 * Converts a font's source JSON to the baked layout, and loads that layout into a font ready for
 * drawing. bake parses the file, lets fromSource fill a temporary KyFont and has the font write
 * itself. load goes the other way: it reads the font, builds its texture, then acquires one
 * texture asset for each image name. The acquired assets are kept in m_images until unload returns
 * them, and the destructor and every new load pass through unload first.
 */
#include "KyFontAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyFont.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyTextureAsset.h"

#include <cstring>

const KyTypeRecord KyFontAsset::kTypeRecord{"KyFontAsset", &KyAsset::kTypeRecord};

KyFontAsset::KyFontAsset() = default;

KyFontAsset::~KyFontAsset() { unload(); }

void KyFontAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    schema["DefaultPath"].putValue("Fonts");
    KyJsonContainer& file = schema["Properties"].append();
    file["Type"].putValue("File");
    // bake looks the file up under this same member name, so the two must agree.
    file["Name"].putValue("File");
    file["ToolTip"].putValue("");
    file["Extension"].putValue("json");
    file["DefaultPath"].putValue("Data/Fonts");
    file["Default"].putValue("");
}

bool KyFontAsset::fromSource(const KyJsonContainer& source, KyFont& font) {
    if (!source.hasMember("KyFont")) return false;
    const KyJsonContainer& root = source["KyFont"];
    const KyJsonContainer& metrics = root["Metrics"];
    if (!root.hasMember("Metrics") || !root.hasMember("Texture")) return false;
    font.ascender = metrics["Ascender"].asFloat();
    font.descender = metrics["Descender"].asFloat();
    font.maxRadius = metrics["MaxRadius"].asFloat();

    const KyJsonContainer& characters = root["Characters"];
    KyArray<KyFontGlyph> glyphs;
    for (int i = 0; i < characters.size(); ++i) {
        const KyJsonContainer& c = characters[i];
        KyFontGlyph g;
        g.code = uint32_t(c["Code"].asInt());
        g.srcLeft = c["SrcL"].asFloat();
        g.srcRight = c["SrcR"].asFloat();
        g.srcTop = c["SrcT"].asFloat();
        g.srcBottom = c["SrcB"].asFloat();
        g.dstLeft = c["DstL"].asFloat();
        g.dstRight = c["DstR"].asFloat();
        g.dstTop = c["DstT"].asFloat();
        g.dstBottom = c["DstB"].asFloat();
        g.advance = c["Advance"].asFloat();
        g.imageIndex = uint16_t(c["ImageIndex"].asInt());
        g.isImage = c["IsImage"].asBool() ? 1 : 0;
        glyphs.push_back(g);
    }
    font.setGlyphs(glyphs);

    const KyJsonContainer& texture = root["Texture"];
    const int width = texture["Width"].asInt(), height = texture["Height"].asInt();
    const uint8_t* data = nullptr;
    int size = 0;
    // The product is taken in 64 bits because 65536 x 65536 would overflow an int. On failure the
    // metrics and glyphs are already set in font, and bake then discards it.
    if (width < 0 || height < 0 || !texture["Data"].getValue(data, size) ||
        int64_t(size) != int64_t(width) * height)
        return false;
    font.textureWidth = width;
    font.textureHeight = height;
    font.texels.assign(data, data + size);

    const KyJsonContainer& images = root["Images"];
    font.imageNames.clear();
    for (int i = 0; i < images.size(); ++i) font.imageNames.push_back(images[i]["TextureAsset"].asString());
    return true;
}

bool KyFontAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    const std::string& file = assetData["File"].asString();
    std::string path;
    if (file.empty() || !KyAssetSourceDB::getSourcePath(file, path)) return false;
    KyJsonContainer source;
    KyJsonReader reader;
    if (!reader.loadFromFile(source, path)) return false;
    // Recorded before the conversion, so a file that parses as JSON but is no font source is still
    // listed as a dependency.
    params.dependencies.addFile(file);
    KyFont font;
    if (!fromSource(source, font)) return false;
    font.write(params.writer);
    return true;
}

bool KyFontAsset::load(KyBinaryDataReader& reader) {
    unload();
    // The font stays local until everything has succeeded, so getFont does not expose a
    // half-loaded one.
    auto font = std::make_unique<KyFont>();
    if (!font->read(reader) || !font->createTexture()) return false;
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (const std::string& name : font->imageNames) {
        // Without a factory the first image name fails the load, while a font that names no images
        // still loads.
        KyTextureAsset* image = factory ? factory->createAsset<KyTextureAsset>(name.c_str()) : nullptr;
        if (!image) {
            unload();
            return false;
        }
        // Stored at once so that a later failure can release it: if the third of three names is
        // missing, unload returns the first two.
        m_images.push_back(image);
        // A plain pointer kept valid by the asset reference in m_images. The order follows
        // imageNames, since glyphs select an image by index.
        font->imageTextures.push_back(image->getTexture());
    }
    m_font = std::move(font);
    return true;
}

void KyFontAsset::unload() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (KyTextureAsset* image : m_images)
        if (factory) factory->releaseAsset(image);
    // The font still points at the image textures here, but its destructor touches only its own
    // distance texture.
    m_images.clear();
    m_font.reset();
}
