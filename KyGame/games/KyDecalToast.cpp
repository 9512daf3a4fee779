/*
 * Fetches the decal's texture through the hook and hands it to the toast image macro, leaving the
 * macro unchanged without a texture.
 */
#include "KyDecalToast.h"

#include "KyGfxImageMacros.h"
#include "KyTexture.h"
#include "KyToastManager.h"

void KyDecalToast::onShow() {
    if (!createDecalTexture.isInstalled()) return;
    KyTexture* texture = createDecalTexture(name);
    if (!texture) return;
    if (KyGfxImageMacros* images = KyGfxImageMacros::instance()) images->setMacro(KyToastManager::kImageMacro, texture);
    texture->removeRef();  // the macro holds its own
}
