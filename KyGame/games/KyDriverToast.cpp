/*
 * Fills the toast's image and text macros from one driver name.
 */
#include "KyDriverToast.h"

#include "KyFontMacros.h"
#include "KyGfxImageMacros.h"
#include "KyStringDB.h"
#include "KyToastManager.h"

void KyDriverToast::onShow() {
    if (KyGfxImageMacros* images = KyGfxImageMacros::instance())
        images->setMacroTextureAsset(KyToastManager::kImageMacro, ("UI/ToastImages/" + name).c_str());
    if (KyFontMacros* text = KyFontMacros::instance()) {
        KyStringDB* strings = KyStringDB::instance();
        // The name doubles as string key and is shown raw when there is no string database.
        text->setMacro("TOAST_DRIVER_NAME", strings ? strings->getString(name.c_str()).c_str() : name.c_str());
    }
}
