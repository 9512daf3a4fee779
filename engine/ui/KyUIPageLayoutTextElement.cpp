/*
 * Looks up, prepares, measures and draws one wrapped text. measureHeight and draw each fetch the
 * current string and font entry, then pass the text through prepare, which rebuilds the shared
 * prepared copy when needed. A changed result there clears m_measured, so the next measureHeight
 * works the height out again even if draw was the one to notice the change.
 */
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
        // Without a string database no language counts as East Asian, so the text goes right. The
        // flag is worked out at each call, and a language switch therefore also changes the flags
        // that the kept height is compared with.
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

namespace {
// What of a text's parameters its wrapped height depends on.
bool pageTextMeasuresAlike(const KyFontDrawParams& a, const KyFontDrawParams& b) {
    return a.flags == b.flags && a.size == b.size && a.weight == b.weight && a.softness == b.softness &&
           a.outlineWeight == b.outlineWeight && a.outlineSoftness == b.outlineSoftness && a.slant == b.slant &&
           a.tabSize == b.tabSize && a.stretch == b.stretch;
}
}  // namespace

// Callers must have checked that KyGfxUtil exists, as it is used here without a test. The returned
// reference is to m_prepared and holds its text only until the next call that changes it.
const std::string& KyUIPageLayoutTextElement::prepare(const char* text, int32_t caseFlags) {
    // m_source is a std::string, so this compares characters and not pointers: the same words at
    // another address cause no new preparation.
    if (m_prepareEachTime || caseFlags != m_caseFlags || m_source != text) {
        const KyGfxUtil* util = KyGfxUtil::instance();
        std::string prepared = KyFontText::prepare(text, util->getFontDraw().getMacroHandlers(), caseFlags);
        // A macro text comes through here at each call, but its height is dropped only when the
        // expanded words differ.
        if (prepared != m_prepared) {
            m_prepared = std::move(prepared);
            m_measured = false;
        }
        m_source = text;
        m_caseFlags = caseFlags;
        // What macros give may change from one frame to the next.
        m_prepareEachTime = !KyFontText::isPrepared(text, 0);
    }
    return m_prepared;
}

float KyUIPageLayoutTextElement::measureHeight(float width, const KyVector2& inv) {
    const KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    const char* text = getText();
    if (!util || !fonts || !*text) return 0.0f;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    // Must come before the test of the kept height, since it may clear m_measured.
    prepare(text, entry.params.flags);
    // The ratio relates the two normalised axes: for an authoring size of 1280 by 720 it is
    // (1/720) / (1/1280), about 1.78. A width factor of zero or less falls back to 1 and avoids
    // the division.
    const float aspect = inv.x > 0.0f ? inv.y / inv.x : 1.0f;
    const uint32_t flags = getFontDrawFlags();
    // Each input kept below is compared here. A new parameter that affects wrapping has to join
    // both places, or an old height would be returned.
    if (m_measured && m_measuredFont == entry.getFont() && pageTextMeasuresAlike(m_measuredParams, entry.params) &&
        m_measuredWidth == width && m_measuredAspect == aspect && m_measuredFlags == flags)
        return m_height;
    m_height = util->getFontDraw().measureString(entry.getFont(), text, entry.params, width, flags, aspect).y;
    m_measured = true;
    m_measuredFont = entry.getFont();
    m_measuredParams = entry.params;
    m_measuredWidth = width;
    m_measuredAspect = aspect;
    m_measuredFlags = flags;
    return m_height;
}

void KyUIPageLayoutTextElement::draw(float depth, const KyRect& rect, float topOffset, float alpha, const KyVector2&) {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    const char* text = getText();
    if (!util || !fonts || !*text) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    if (!entry.getFont() || entry.params.size <= 0.0f) return;
    const std::string& prepared = prepare(text, entry.params.flags);
    // A copy, because the clip rectangle belongs to this draw and the font database's entry is
    // shared.
    KyFontDrawParams params = entry.params;
    params.clip = true;
    params.clipRect = rect;
    // The layout box stays at the page rectangle and topOffset alone moves the text, so scrolling
    // does not change the wrapping.
    util->getFontDraw().drawPreparedString(depth, entry.getFont(), prepared.c_str(), params, rect, getFontDrawFlags(),
                                           alpha, KyVector2(0.0f, topOffset),
                                           int(KyGfxSortTranslucencyType::UiModulate));
}
