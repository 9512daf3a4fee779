#include "KyUIPageLayoutTextElement.h"

#include "KyFontDB.h"
#include "KyFontText.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyStringDB.h"
#include "KyUI.h"

KyUIPageLayoutTextElement::KyUIPageLayoutTextElement(const KyJsonContainer& element) {
    element["Font"].getValue(m_font);
    element["StringID"].getValue(m_stringID);
    std::string align;
    element["Align"].getValue(align);
    if (align == "Right")
        m_align = kRight;
    else if (align == "Center")
        m_align = kCenter;
    else if (align == "RightEaLeft")
        m_align = kRightEastAsianLeft;
}

uint32_t KyUIPageLayoutTextElement::getFontDrawFlags() const {
    uint32_t flags = KyFontText::kWordWrap;
    switch (m_align) {
    case kRight: flags |= KyFontText::kAlignRight; break;
    case kCenter: flags |= KyFontText::kAlignCenter; break;
    case kRightEastAsianLeft: {
        const KyStringDB* strings = KyStringDB::instance();
        if (!(strings && strings->isEastAsian())) flags |= KyFontText::kAlignRight;
        break;
    }
    default: break;
    }
    return flags;
}

const char* KyUIPageLayoutTextElement::getText() const {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(m_stringID.c_str()).c_str() : "";
}

float KyUIPageLayoutTextElement::measureHeight(float width, const KyVector2& inv) {
    const KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    const char* text = getText();
    if (!util || !fonts || !*text) return 0.0f;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    const float aspect = inv.x > 0.0f ? inv.y / inv.x : 1.0f;
    return util->getFontDraw().measureString(entry.getFont(), text, entry.params, width, getFontDrawFlags(), aspect).y;
}

void KyUIPageLayoutTextElement::draw(float depth, const KyRect& rect, float topOffset, float alpha, const KyVector2&) {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    const char* text = getText();
    if (!util || !fonts || !*text) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    KyFontDrawParams params = entry.params;
    params.clip = true;
    params.clipRect = rect;
    util->getFontDraw().drawString(depth, entry.getFont(), text, params, rect, getFontDrawFlags(), alpha,
                                   KyVector2(0.0f, topOffset), int(KyGfxSortTranslucencyType::UiModulate));
}
