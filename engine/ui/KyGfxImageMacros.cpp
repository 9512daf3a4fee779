/*
 * Keeps one texture asset reference per macro name in a map: the first setMacro for a name takes
 * it, later calls only swap the texture shown through it, and release gives the references back.
 */
#include "KyGfxImageMacros.h"

#include "KyAssetFactory.h"
#include "KyTextureAsset.h"

void KyGfxImageMacros::release() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (auto& entry : m_macros)
        if (entry.second && factory) factory->releaseAsset(entry.second);
    m_macros.clear();
}

void KyGfxImageMacros::setMacro(const char* name, KyTexture* texture) {
    if (!name) return;
    auto it = m_macros.find(name);
    if (it == m_macros.end()) {
        KyAssetFactory* factory = KyAssetFactory::instance();
        KyTextureAsset* asset = factory ? factory->createAsset<KyTextureAsset>(name) : nullptr;
        // A null asset is stored as well, so later calls for that name find the entry and do not
        // ask the factory again until release empties the map.
        it = m_macros.emplace(name, asset).first;
    }
    if (it->second) it->second->setTexture(texture);
}

void KyGfxImageMacros::setMacroTextureAsset(const char* name, const char* textureAssetName) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyTextureAsset* source =
        factory && textureAssetName ? factory->createAsset<KyTextureAsset>(textureAssetName) : nullptr;
    if (!source) return;
    // With a null name setMacro returns at once, and the source reference is still given back
    // below.
    setMacro(name, source->getTexture());
    factory->releaseAsset(source);
}

KyTextureAsset* KyGfxImageMacros::getAsset(const char* name) const {
    // A std::string key cannot be built from null, so a null name is looked up as an empty one.
    auto it = m_macros.find(name ? name : "");
    return it != m_macros.end() ? it->second : nullptr;
}
