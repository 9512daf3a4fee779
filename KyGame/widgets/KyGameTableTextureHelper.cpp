/*
 * Looks up a picture by its key in one of three lists and, on a miss, makes it, appends it and
 * returns a pointer the caller only borrows. Decals and numbers are made through the replaceable
 * hooks, whose defaults forward to the drawing utility, while icons come straight from the asset
 * factory. The destructor gives everything back once queued draws are done.
 */
#include "KyGameTableTextureHelper.h"

#include "KyAssetFactory.h"
#include "KyGameGfxUtil.h"
#include "KyGfxSort.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"

namespace {
KyTexture* tableCreateDecal(const std::string& name) {
    KyGameGfxUtil* gfx = KyGameGfxUtil::instance();
    return gfx ? gfx->createDecalTexture(name) : nullptr;
}

KyTexture* tableCreateNumber(int32_t number, const KyColor& a, const KyColor& b) {
    KyGameGfxUtil* gfx = KyGameGfxUtil::instance();
    return gfx ? gfx->createNumberTexture(number, a, b) : nullptr;
}
}  // namespace

KyGameTableTextureHelper::Hooks& KyGameTableTextureHelper::hooks() {
    // Built on the first call and shared by every helper, so replacing a hook changes creation for
    // all tables.
    static Hooks h{KyHook<KyTexture*(const std::string&)>("KyGameTableTextureHelper.createDecal", &tableCreateDecal),
                   KyHook<KyTexture*(int32_t, const KyColor&, const KyColor&)>(
                       "KyGameTableTextureHelper.createNumber", &tableCreateNumber)};
    return h;
}

KyGameTableTextureHelper::~KyGameTableTextureHelper() {
    // Queued draws may still sample these textures.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    // A failed creation leaves an entry with a null pointer, hence the check before each release.
    for (Decal& d : m_decals)
        if (d.texture) d.texture->removeRef();
    for (Number& n : m_numbers)
        if (n.texture) n.texture->removeRef();
    // Icons were obtained from the factory, so they go back to it instead of through removeRef.
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (Platform& p : m_platforms)
        if (p.asset && factory) factory->releaseAsset(p.asset);
}

KyTexture* KyGameTableTextureHelper::getDecalTexture(const std::string& name) {
    for (const Decal& d : m_decals)
        if (d.name == name) return d.texture;
    KyTexture* texture = hooks().createDecal(name);
    m_decals.push_back({name, texture});
    return texture;
}

KyTexture* KyGameTableTextureHelper::getNumberTexture(int32_t number, const KyColor& color2, const KyColor& color3) {
    // All three values form the key: 7 in red and blue does not match 7 in blue and red, which
    // gets its own texture.
    for (const Number& n : m_numbers)
        if (n.number == number && n.color2 == color2 && n.color3 == color3) return n.texture;
    KyTexture* texture = hooks().createNumber(number, color2, color3);
    m_numbers.push_back({number, color2, color3, texture});
    return texture;
}

KyTextureAsset* KyGameTableTextureHelper::getPlatformTexture(const std::string& name) {
    // A peer that sent no platform has no icon; asking for "UI/Platforms/" would only log a missing asset.
    if (name.empty()) return nullptr;
    for (const Platform& p : m_platforms)
        if (p.name == name) return p.asset;
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyTextureAsset* asset = factory ? factory->createAsset<KyTextureAsset>(("UI/Platforms/" + name).c_str()) : nullptr;
    m_platforms.push_back({name, asset});
    return asset;
}
