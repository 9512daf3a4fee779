/*
 * Looks up the font and the string again on each call, so a changed text shows in the next frame;
 * the last text is kept only to log changes.
 */
#include "KyAppCaption.h"

#include "KyFontDB.h"
#include "KyFontDraw.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyStringDB.h"

void KyAppCaption::draw() {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    KyStringDB* strings = KyStringDB::instance();
    if (!util || !fonts || !strings || !util->getFontDraw().isLoaded()) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(kFontName);
    if (!entry.getFont()) return;
    KyFontDraw& fontDraw = util->getFontDraw();
    const std::string text = KyFontText::expandMacros(strings->getString(kStringId), fontDraw.getMacroHandlers());
    if (text != s_logged) {
        s_logged = text;
        kyLog("caption: %s\n", text.c_str());
    }
    // The box spans 0.02 to 0.98 across and 0.9 to 0.995 down, with the text held in its bottom
    // right corner.
    fontDraw.drawString(0.05f, entry.getFont(), text.c_str(), entry.params, KyRect(0.02f, 0.9f, 0.96f, 0.095f),
                        KyFontText::kAlignRight | KyFontText::kAlignBottom, 1.0f, KyVector2(0, 0),
                        int(KyGfxSortTranslucencyType::UiModulate));
}
