/*
 * Loads a folder's four shader variants through the asset factory and serves their programs by
 * variant index. init takes the references and release gives them back, so the set is either fully
 * loaded or empty once init returns.
 */
#include "KyEngineShaderSet.h"

#include "KyAssetFactory.h"
#include "KyShaderAsset.h"

namespace {
constexpr const char* kEngineShaderVariants[KyEngineShaderSet::kCount] = {"/Static", "/StaticAlphaTest", "/Animated",
                                                                          "/AnimatedAlphaTest"};
}

KyEngineShaderSet::KyEngineShaderSet(const char* folder) : m_folder(folder) {}

std::string KyEngineShaderSet::assetName(int index) const {
    return index >= 0 && index < kCount ? m_folder + kEngineShaderVariants[index] : std::string();
}

bool KyEngineShaderSet::init(std::string* failed) {
    // Entries from an earlier init go first, so calling it again reloads the set.
    release();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory) return false;
    for (int i = 0; i < kCount; ++i) {
        const std::string name = assetName(i);
        KyShaderAsset* asset = factory->createAsset<KyShaderAsset>(name.c_str());
        // Stored before the checks so that release also returns the entry that failed them.
        m_assets[i] = asset;
        if (!asset || !asset->getProgram() || !onEntryLoaded(i, *asset->getProgram())) {
            if (failed) *failed = name;
            release();
            return false;
        }
    }
    return true;
}

void KyEngineShaderSet::release() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (KyShaderAsset*& asset : m_assets) {
        // Pointers are cleared even without a factory, so a repeated call, such as the
        // destructor's, finds nothing to return.
        if (asset && factory) factory->releaseAsset(asset);
        asset = nullptr;
    }
}

KyShaderProgram* KyEngineShaderSet::getShaderProgram(bool skinned, bool alphaTest) const {
    const KyShaderAsset* asset = m_assets[indexOf(skinned, alphaTest)];
    return asset ? asset->getProgram() : nullptr;
}
