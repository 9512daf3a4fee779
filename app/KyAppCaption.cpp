#include "KyAppCaption.h"

#include "KyAssetFactory.h"
#include "KyFontAsset.h"
#include "KyFontDraw.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"

void KyAppCaption::draw() {
    KyGfxUtil* util = KyGfxUtil::instance();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!util || !factory || !util->getFontDraw().isLoaded()) return;
    if (!s_tried) {
        s_tried = true;  // a missing font is looked for once, not every frame
        const auto& names = factory->getAssetNames<KyFontAsset>();
        for (const std::string& name : names)
            if (name == kFontName) s_font = factory->createAsset<KyFontAsset>(kFontName);
    }
    if (!s_font || !s_font->getFont()) return;
    KyFontDrawParams params;
    params.size = 30.0f;
    params.weight = 100.0f;
    params.softness = 10.0f;
    params.color = KyColor(255, 255, 255, 230);
    params.outlineWeight = 12.0f;
    params.outlineColor = KyColor(0, 0, 0, 200);
    util->getFontDraw().drawString(0.05f, s_font->getFont(), kText, params, KyRect(0.02f, 0.9f, 0.96f, 0.08f),
                                   KyFontText::kAlignRight | KyFontText::kAlignBottom, 1.0f, KyVector2(0, 0),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}

void KyAppCaption::release() {
    if (s_font)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(s_font);
    s_font = nullptr;
    s_tried = false;
}
