/*
 * Holds one counted reference to a cube texture, which load takes from the device, substitute
 * shares with another asset and unload gives back, while baking and reloading are passed to
 * KyTextureBakeSettings with its cube switch on.
 */
#include "KyCubeTextureAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyCubeTexture.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyJsonContainer.h"
#include "KyTextureAsset.h"
#include "KyTextureBakeSettings.h"
#include "KyTextureConverter.h"

#include <memory>

const KyTypeRecord KyCubeTextureAsset::kTypeRecord{"KyCubeTextureAsset", &KyAsset::kTypeRecord};

bool KyCubeTextureAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    return KyTextureBakeSettings::bakeSource(assetData, params, true);
}

void KyCubeTextureAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    KyTextureBakeSettings::writeSchema(schema, true);
}

bool KyCubeTextureAsset::load(KyBinaryDataReader& reader) {
    // Dropping the old texture first means a failed load leaves the asset empty.
    unload();
    if (!reader.readData(&m_reduceForMobile, 1)) return false;
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return false;
    // One level is skipped only when both the baked flag and the low detail setting are on.
    m_texture = gfx->loadCubeTexture(reader, m_reduceForMobile && KyTextureAsset::getLowTextureDetail() ? 1 : 0);
    return m_texture != nullptr;
}

void KyCubeTextureAsset::unload() {
    if (!m_texture) return;
    m_texture->removeRef();
    m_texture = nullptr;
}

bool KyCubeTextureAsset::substitute(const KyAsset* other) {
    if (!other || !other->isA(&kTypeRecord)) return false;
    // Flushed while the old texture's reference is still held. An other asset without a texture is
    // accepted and leaves this one empty.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    KyCubeTexture* texture = static_cast<const KyCubeTextureAsset*>(other)->m_texture;
    if (texture) texture->addRef();  // before unload: it may be this asset's own
    unload();
    m_texture = texture;
    return true;
}

void KyCubeTextureAsset::reload() {
    KyTextureBakeSettings::reloadInPlace(*this, true, KyTextureAsset::getLowTextureDetail(), m_texture, m_reduceForMobile);
}
