#include "KyUITextBaseEntity.h"

#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyFontText.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

#include <cstring>

namespace {
const KyColor kKyUITextLayoutOutline{255, 255, 255, 255};
}  // namespace

const KyTypeRecord KyUITextBaseEntity::kTypeRecord{"KyUITextBaseEntity", &KyEntity::kTypeRecord};

KyUITextBaseEntity::KyUITextBaseEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    p.add(new Float("X", m_x));
    p.add(new Float("Y", m_y));
    p.add(new Float("Width", m_width));
    p.add(new Float("Height", m_height));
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
    m_anchor.apply(p.toNormalized(KyRect(m_x, m_y, m_width, m_height)), rect);
    return rect;
}

void KyUITextBaseEntity::drawLayout(bool selected) {
    if (selected)
        if (KyGfxUtil* util = KyGfxUtil::instance()) {
            KyUIDrawParams p;
            getUIDrawParams(this, p);
            const KyFontDB* fonts = KyFontDB::instance();
            const KyColor color = fonts ? fonts->getFont(m_font.c_str()).params.color : kKyUITextLayoutOutline;
            util->pushMatrix(util->getMatrix() * getUIScreenToClip());
            util->drawRectangleOutline2d(p.depth, color, p.toNormalized(KyRect(m_x, m_y, m_width, m_height)));
            util->popMatrix();
        }
    drawText(getText(), 1.0f);
}

const KyFontDB::KyEntry& KyUITextBaseEntity::fontEntry(const KyFontDB& fonts) {
    const uint32_t hash = hashFnv32(m_font.c_str());
    if (!m_fontEntry || m_fontRevision != fonts.getRevision() || m_fontHash != hash) {
        m_fontEntry = &fonts.getFont(m_font.c_str());
        m_fontRevision = fonts.getRevision();
        m_fontHash = hash;
    }
    return *m_fontEntry;
}

const char* KyUITextBaseEntity::preparedText(const char* text, int32_t caseFlags) {
    if (KyFontText::isPrepared(text, caseFlags)) return text;
    if (m_preparedValid && m_preparedCase == caseFlags && m_preparedSource == text) return m_prepared.c_str();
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
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect rect;
    m_anchor.apply(p.toNormalized(KyRect(m_x, m_y, m_width, m_height)), rect);
    const KyVector2 offset(m_textOffset.x * p.scaleX / p.authoringWidth, m_textOffset.y * p.scaleY / p.authoringHeight);
    KyFontDraw& draw = util->getFontDraw();
    const uint32_t flags = m_layout.toFontDrawFlags();
    const int translucency = int(KyGfxSortTranslucencyType::UiModulate);
    if (const char* prepared = preparedText(text, entry.params.flags))
        draw.drawPreparedString(p.depth, font, prepared, entry.params, rect, flags, alpha * m_alpha, offset,
                                translucency);
    else
        draw.drawString(p.depth, font, text, entry.params, rect, flags, alpha * m_alpha, offset, translucency);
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
    return util->getFontDraw().measureString(entry.getFont(), text, entry.params, m_width * p.scaleX / p.authoringWidth,
                                             m_layout.toFontDrawFlags(), ui ? ui->getAspect() : p.authoringWidth / p.authoringHeight);
}
