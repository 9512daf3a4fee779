/*
 * Holds one reference to a device texture and manages how it is loaded, swapped and rebaked.
 * Baking, schema and reload are passed to KyTextureBakeSettings with the cube switch off.
 * setTexture and substitute both go through replace, which flushes queued draws if needed,
 * releases the old texture and then takes a reference to the new one.
 */
#include "KyTextureAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyJsonContainer.h"
#include "KyTexture.h"
#include "KyTextureBakeSettings.h"
#include "KyTextureConverter.h"

#include <memory>

const KyTypeRecord KyTextureAsset::kTypeRecord{"KyTextureAsset", &KyAsset::kTypeRecord};

namespace {
void flushIfLast(KyTexture* texture) {
    // A count of 1 means this asset is the last holder, so the coming release would end the
    // texture. With other holders it lives on and the flush is spared.
    if (texture && texture->refCount == 1)
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
}
}  // namespace

bool KyTextureAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    return KyTextureBakeSettings::bakeSource(assetData, params, false);
}

void KyTextureAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    KyTextureBakeSettings::writeSchema(schema, false);
}

bool KyTextureAsset::load(KyBinaryDataReader& reader) {
    unload();
    if (!reader.readData(&m_reduceForMobile, 1)) return false;
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return false;
    m_texture = gfx->loadTexture(reader, m_reduceForMobile && s_lowTextureDetail ? 1 : 0);
    return m_texture != nullptr;
}

void KyTextureAsset::unload() {
    if (!m_texture) return;
    m_texture->removeRef();
    m_texture = nullptr;
}

// Callers rule out the current texture first: unload could drop its last reference before addRef
// runs.
void KyTextureAsset::replace(KyTexture* texture) {
    flushIfLast(m_texture);
    unload();
    m_texture = texture;
    if (m_texture) m_texture->addRef();
}

void KyTextureAsset::setTexture(KyTexture* texture) {
    if (!texture || texture == m_texture) return;
    replace(texture);
}

// False only for an asset of another type. A null or empty other asset counts as success and
// leaves the current texture showing.
bool KyTextureAsset::substitute(const KyAsset* other) {
    if (!other) return true;
    if (!other->isA(&kTypeRecord)) return false;
    KyTexture* texture = static_cast<const KyTextureAsset*>(other)->m_texture;
    if (!texture || texture == m_texture) return true;
    replace(texture);
    return true;
}

void KyTextureAsset::reload() {
    KyTextureBakeSettings::reloadInPlace(*this, false, s_lowTextureDetail, m_texture, m_reduceForMobile);
}
