/*
 * Draws a rectangle of text through the font drawer and keeps what would otherwise be worked out
 * every frame: font entry, flags, normalised offset, anchored rectangle and prepared text. The
 * font entry, flags, offset and prepared text are stored with the input they came from and made
 * again when it differs. drawText brings them together; the draw event and the layout view both
 * end there with the subclass's text. measureText shares only the font entry and works out the
 * rest afresh.
 */
#include "KyUITextBaseEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyFontText.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

#include <cstring>

namespace {
const KyColor kKyUITextLayoutOutline{255, 255, 255, 255};

// a == b, without a library call for the short names fonts have.
bool kyUITextSameBytes(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    // Loads up to 8 bytes of each side into zeroed integers, so the unused bytes compare equal.
    // Copying with memcpy allows reads at unaligned addresses.
    auto same = [&](size_t at, size_t bytes) {
        uint64_t u = 0, v = 0;
        std::memcpy(&u, x + at, bytes);
        std::memcpy(&v, y + at, bytes);
        return u == v;
    };
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8)
            if (!same(i, 8)) return false;
        // The last 8 bytes may overlap the blocks already compared: for 13 bytes the loop covers 0
        // to 7 and this covers 5 to 12.
        return same(n - 8, 8);
    }
    // Two reads that may overlap cover lengths 4 to 7: for 6 bytes, 0 to 3 and 2 to 5.
    if (n >= 4) return same(0, 4) && same(n - 4, 4);
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}
}  // namespace

const KyTypeRecord KyUITextBaseEntity::kTypeRecord{"KyUITextBaseEntity", &KyEntity::kTypeRecord};

KyUITextBaseEntity::KyUITextBaseEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    // Created before the plugs are added below, which need it; the constructors of subclasses also
    // add their plugs through m_script.
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    addComponent(new Ky2dLayoutComponent(this, [this](bool selected) { drawLayout(selected); }));
    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    p.add(new Float("X", m_rect.x));
    p.add(new Float("Y", m_rect.y));
    p.add(new Float("Width", m_rect.width));
    p.add(new Float("Height", m_rect.height));
    p.add(new KyFontEnumProperty("Font", m_font));
    m_layout.addProperties(p);
    m_anchor.addProperties(p);
    KyUIPlugs::addShowHideAlpha(*m_script, m_visible, m_alpha);
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

void KyUITextBaseEntity::onUIDraw(const KyParams&) { drawText(getText(), 1.0f); }

KyRect KyUITextBaseEntity::getDrawRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect rect;
    m_anchor.apply(p.toNormalized(m_rect), rect);
    return rect;
}

void KyUITextBaseEntity::drawLayout(bool selected) {
    if (selected)
        if (KyGfxUtil* util = KyGfxUtil::instance()) {
            KyUIDrawParams p;
            getUIDrawParams(this, p);
            const KyFontDB* fonts = KyFontDB::instance();
            const KyColor color = fonts ? fonts->getFont(m_font.c_str()).params.color : kKyUITextLayoutOutline;
            // The outline is given in normalised UI space, so the UI transform is pushed for this
            // one call and popped again before the text is drawn.
            util->pushMatrix(util->getMatrix() * getUIScreenToClip());
            util->drawRectangleOutline2d(p.depth, color, p.toNormalized(m_rect));
            util->popMatrix();
        }
    drawText(getText(), 1.0f);
}

// The entry belongs to the database, so the kept pointer is used only while the revision it was
// looked up under still holds. The name is compared by content because "Font" can change without
// any notice to this class.
inline const KyFontDB::KyEntry& KyUITextBaseEntity::fontEntry(const KyFontDB& fonts) {
    if (!m_fontEntry || m_fontRevision != fonts.getRevision() || !kyUITextSameBytes(m_fontEntryName, m_font))
        lookUpFont(fonts);
    return *m_fontEntry;
}

void KyUITextBaseEntity::lookUpFont(const KyFontDB& fonts) {
    m_fontEntry = &fonts.getFont(m_font.c_str());
    m_fontRevision = fonts.getRevision();
    m_fontEntryName = m_font;
}

// The options are compared field by field on each call, since nothing here is told when a property
// changes them. A new option that affects the flags must join this comparison, or its change would
// not show until another option changes.
inline uint32_t KyUITextBaseEntity::drawFlags() {
    const KyTextLayoutOptions& a = m_flagsLayout;
    const KyTextLayoutOptions& b = m_layout;
    if (!m_flagsValid || a.horizontalAlignment != b.horizontalAlignment ||
        a.verticalAlignment != b.verticalAlignment || a.clip != b.clip || a.wordBreak != b.wordBreak ||
        a.shrinkToFit != b.shrinkToFit || b.horizontalAlignment == KyTextLayoutOptions::kRightEastAsianLeft) {
        m_flags = b.toFontDrawFlags();
        m_flagsLayout = b;
        m_flagsValid = true;
    }
    return m_flags;
}

inline const KyVector2& KyUITextBaseEntity::drawOffset(bool paramsChanged) {
    // Bits, not values: -0 and NaN must give what they give afresh.
    if (paramsChanged || !m_drawOffsetValid || std::memcmp(&m_drawOffsetFrom, &m_textOffset, sizeof(KyVector2)) != 0) {
        const KyUIDrawParams& p = m_drawRect.getParams();
        // Scaled authoring pixels become a fraction of the authoring size: an offset of -36 at
        // scale 1 and height 720 gives -0.05.
        m_drawOffset = KyVector2(m_textOffset.x * p.scaleX / p.authoringWidth,
                                 m_textOffset.y * p.scaleY / p.authoringHeight);
        m_drawOffsetFrom = m_textOffset;
        m_drawOffsetValid = true;
    }
    return m_drawOffset;
}

inline const char* KyUITextBaseEntity::preparedText(const char* text, int32_t caseFlags) {
    if (KyFontText::isPrepared(text, caseFlags)) return text;
    return preparedCopy(text, caseFlags);
}

// The result points into m_prepared, so it holds only until another text is prepared. The source
// text is kept as a copy and compared by content, because the caller's pointer may stay the same
// while its characters change.
const char* KyUITextBaseEntity::preparedCopy(const char* text, int32_t caseFlags) {
    if (m_preparedValid && m_preparedCase == caseFlags && m_preparedSource == text) return m_prepared.c_str();
    // Cleared before the macro test, so a text with macros leaves no kept form behind and the next
    // plain text is prepared afresh.
    m_preparedValid = false;
    if (std::strstr(text, "[[")) return nullptr;
    m_preparedSource = text;
    m_prepared = KyFontText::prepare(text, {}, caseFlags);
    m_preparedCase = caseFlags;
    m_preparedValid = true;
    return m_prepared.c_str();
}

void KyUITextBaseEntity::drawText(const char* text, float alpha) {
    if (!m_visible || !text || !*text) return;
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (!util || !fonts) return;
    const KyFontDB::KyEntry& entry = fontEntry(*fonts);
    const KyFont* font = entry.getFont();
    if (!font) return;
    // The update must come before the rectangle and its parameters are read, and its result tells
    // drawOffset whether the kept offset is out of date.
    const bool moved = m_drawRect.update(this, m_rect, m_anchor);
    const KyRect& rect = m_drawRect.getRect();
    const float depth = m_drawRect.getParams().depth;
    const KyVector2& offset = drawOffset(moved);
    const uint32_t flags = drawFlags();
    KyFontDraw& draw = util->getFontDraw();
    const int translucency = int(KyGfxSortTranslucencyType::UiModulate);
    // A null here means the text holds macros, so the raw text goes to drawString instead.
    if (const char* prepared = preparedText(text, entry.params.flags))
        draw.drawPreparedString(depth, font, prepared, entry.params, rect, flags, alpha * m_alpha, offset,
                                translucency);
    else
        draw.drawString(depth, font, text, entry.params, rect, flags, alpha * m_alpha, offset, translucency);
}

KyVector2 KyUITextBaseEntity::measureText() {
    const char* text = getText();
    const KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (!text || !*text || !util || !fonts) return KyVector2(0.0f, 0.0f);
    const KyFontDB::KyEntry& entry = fontEntry(*fonts);
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyUI* ui = KyUI::instance();
    // The wrap width is passed as a fraction of the authoring width: 200 pixels at scale 2 and
    // width 1280 give 0.3125. Without a UI service the aspect is that of the authoring size.
    return util->getFontDraw().measureString(entry.getFont(), text, entry.params, m_rect.width * p.scaleX / p.authoringWidth,
                                             m_layout.toFontDrawFlags(), ui ? ui->getAspect() : p.authoringWidth / p.authoringHeight);
}
