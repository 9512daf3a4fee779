/*
 * Keeps small lists of named textures and constants and writes them to whichever program is being
 * drawn. The setters search linearly by name hash and overwrite a match or append, so a name has
 * at most one entry per list. apply looks each hash up in the program and skips what that program
 * does not have.
 */
#include "KyModelPatch.h"

#include "KyAssetFactory.h"
#include "KyBaseTexture.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyHash.h"
#include "KyShaderProgram.h"

KyModelPatch::~KyModelPatch() { clear(); }

void KyModelPatch::apply(KyShaderProgram* program) const {
    if (!program) return;
    KyGfx* gfx = KyGfx::instance();
    for (const TextureEntry& t : m_textures) {
        const int slot = program->getSamplerIndexByHash(t.hash);
        if (slot >= 0 && gfx) gfx->setTexture(slot, t.texture);
    }
    for (const ConstantEntry& c : m_constants)
        if (const KyShaderConstant* constant = program->getConstantByHash(c.hash))
            program->setConstantFloat3(constant, c.value[0], c.value[1], c.value[2]);
}

void KyModelPatch::setTexture(const char* name, KyBaseTexture* texture) {
    const uint32_t hash = hashFnv32(name);
    for (TextureEntry& t : m_textures) {
        if (t.hash != hash) continue;
        // Leaving early for the same pointer avoids a flush, and means the removeRef below cannot
        // drop the last reference to the texture being set.
        if (t.texture == texture) return;
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        if (t.texture) t.texture->removeRef();
        // A null texture keeps its entry, so apply then binds null to that sampler instead of
        // leaving it alone.
        t.texture = texture;
        if (texture) texture->addRef();
        return;
    }
    m_textures.push_back({hash, texture});
    if (texture) texture->addRef();
}

KyBaseTexture* KyModelPatch::getTexture(const char* name) const {
    const uint32_t hash = hashFnv32(name);
    for (const TextureEntry& t : m_textures)
        if (t.hash == hash) return t.texture;
    return nullptr;
}

void KyModelPatch::setConstant(const char* name, float x, float y, float z) {
    const uint32_t hash = hashFnv32(name);
    for (ConstantEntry& c : m_constants) {
        if (c.hash != hash) continue;
        c.value[0] = x;
        c.value[1] = y;
        c.value[2] = z;
        return;
    }
    m_constants.push_back({hash, {x, y, z}});
}

void KyModelPatch::setColor(const char* name, const KyColor& color) {
    // Maps bytes to 0..1: 255 gives 1.0 and 51 gives 0.2.
    const float k = 1.0f / 255.0f;
    setConstant(name, float(color.r) * k, float(color.g) * k, float(color.b) * k);
}

void KyModelPatch::addAsset(KyAsset* asset) {
    if (asset) m_assets.push_back(asset);
}

void KyModelPatch::clear() {
    // With just constants stored there is nothing to release, so the flush is spared.
    if (m_textures.empty() && m_assets.empty()) return;
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    for (TextureEntry& t : m_textures)
        if (t.texture) t.texture->removeRef();
    m_textures.clear();
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (KyAsset* asset : m_assets)
        if (factory) factory->releaseAsset(asset);
    m_assets.clear();
}
