/*
 * Turns the image bytes held in a property into a texture and owns one reference to it.
 * buildTexture drops the old texture before anything can fail, so an early return leaves the
 * pointer null and getTexture() reports no texture.
 */
#include "KyUINewsImageEntity.h"

#include "KyBlobProperty.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyTexture.h"
#include "KyUINewsImageDecoder.h"

const KyTypeRecord KyUINewsImageEntity::kTypeRecord{"KyUINewsImageEntity", &KyUIImageBaseEntity::kTypeRecord};

KyUINewsImageEntity::KyUINewsImageEntity() { getProperties().add(new KyBlobProperty("Image File", m_imageFile)); }

KyUINewsImageEntity::~KyUINewsImageEntity() { dropTexture(); }

void KyUINewsImageEntity::dropTexture() {
    if (!m_texture) return;
    // Queued draws may still use the texture, so the queue is flushed before the reference is
    // given up.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    m_texture->removeRef();
    m_texture = nullptr;
}

void KyUINewsImageEntity::buildTexture() {
    dropTexture();
    if (m_imageFile.size() == 0) return;
    KyArray<uint8_t> rgba;
    int32_t width = 0, height = 0;
    if (!KyUINewsImageDecoder::decode(m_imageFile.data(), size_t(m_imageFile.size()), rgba, width, height)) return;
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return;
    KyTextureParams params;
    params.addressU = params.addressV = int32_t(KyGfxTextureAddress::Clamp);
    params.magFilter = params.minFilter = int32_t(KyGfxTextureFilter::Linear);
    params.mipFilter = int32_t(KyGfxMipFilter::None);
    KyTexture* texture = gfx->createTexture(width, height, 0, KyGfxFormat::Rgba8, params);
    if (!texture) return;
    // m_texture is set only once the pixels are in; on failure the new reference is given back
    // here.
    if (!texture->setData(0, rgba.data(), uint32_t(rgba.size()))) {
        texture->removeRef();
        return;
    }
    m_texture = texture;
}
