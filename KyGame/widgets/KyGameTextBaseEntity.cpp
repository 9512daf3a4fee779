/*
 * Registers a text widget's properties, components and event handlers, then draws the string its
 * subclass returns. The tick event advances the transition, and the draw event passes the
 * transition's alpha on to drawText. The layout view calls the same drawText, so both views share
 * font scaling, reveal and anchoring.
 */
#include "KyGameTextBaseEntity.h"

#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

// The entry with the null name ends the table, so new choices must go above it.
const KyStaticIntEnumProperty::Entry KyGameTextBaseEntity::kHorizontalChoices[] = {
    {"left", KyTextLayoutOptions::kLeft},
    {"center", KyTextLayoutOptions::kCenter},
    {"right", KyTextLayoutOptions::kRight},
    {"right-ea-left", KyTextLayoutOptions::kRightEastAsianLeft},
    {nullptr, 0},
};
const KyStaticIntEnumProperty::Entry KyGameTextBaseEntity::kVerticalChoices[] = {
    {"top", KyTextLayoutOptions::kTop},
    {"center", KyTextLayoutOptions::kMiddle},
    {"bottom", KyTextLayoutOptions::kBottom},
    {"baseline", KyTextLayoutOptions::kBaseline},
    {nullptr, 0},
};

const KyTypeRecord KyGameTextBaseEntity::kTypeRecord{"KyGameTextBaseEntity", &KyEntity::kTypeRecord};

KyGameTextBaseEntity::KyGameTextBaseEntity() : KyEntity(0) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Rect", m_rect));
    p.add(new KyFontEnumProperty("Font", m_font));
    p.add(new KyStaticIntEnumProperty("Horizontal Alignment", m_layout.horizontalAlignment, kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty("Vertical Alignment", m_layout.verticalAlignment, kVerticalChoices));
    p.add(new Bool("Clip", m_layout.clip));
    p.add(new Bool("Wordbreak", m_layout.wordBreak));
    p.add(new Bool("ShrinkToFit", m_layout.shrinkToFit));
    m_anchor.addProperties(p);
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Random Length", m_randomLength));
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_transition = addComponent(new KyTransitionComponent(this));
    // The script component is dereferenced here, so it has to be created first.
    KyUIPlugs::addShowHideAlpha(*m_script, m_visible, m_alpha);
    // The handlers call virtual methods, so a subclass that overrides onUITick or onUIDraw
    // receives the events without registering again.
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

void KyGameTextBaseEntity::onUITick(const KyParams& params) {
    m_transition->tick(KyParams::KyAccessor(params).getFloat());
}

void KyGameTextBaseEntity::onUIDraw(const KyParams&) {
    if (m_visible) drawText(m_transition->getAlpha());
}

KyRect KyGameTextBaseEntity::getScreenRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    return p.toNormalized(m_rect);
}

void KyGameTextBaseEntity::getScaledFontParams(KyFontDrawParams& out) const {
    const KyFontDB* fonts = KyFontDB::instance();
    out = fonts ? fonts->getFont(m_font.c_str()).params : KyFontDrawParams();
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // One factor serves both axes: scales of 2 and 1 average to 1.5, so a size of 20 becomes 30.
    out.size *= (p.scaleX + p.scaleY) * 0.5f;
}

void KyGameTextBaseEntity::drawLayoutOutline(const KyEntity* entity, const std::string& font, const KyRect& rect) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(entity, p);
    const KyFontDB* fonts = KyFontDB::instance();
    const KyColor color = fonts ? fonts->getFont(font.c_str()).params.color : KyColor{255, 255, 255, 255};
    // The outline is given in screen fractions, so the screen-to-clip matrix is applied for this
    // one draw; the pop must match the push or later drawing would inherit it.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawRectangleOutline2d(p.depth, color, p.toNormalized(rect));
    util->popMatrix();
}

void KyGameTextBaseEntity::drawLayout(bool selected) {
    if (selected) drawLayoutOutline(this, m_font, m_rect);
    // The 1.0 stands in for the transition's alpha only; drawText still multiplies by m_alpha, so
    // an entity faded to 0.5 previews at half strength.
    drawText(1.0f);
}

void KyGameTextBaseEntity::drawText(float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (!util || !fonts) return;
    std::string text = getText();
    // A length of 0 or less leaves the text whole. The reveal comes before the empty check, so a
    // string it reduces to nothing is skipped as well.
    if (m_randomLength > 0)
        if (KyGameUtil* game = KyGameUtil::instance()) text = game->makeRevealText(text, m_randomLength);
    if (text.empty()) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    // An entry can lack a loaded font, and then nothing is drawn.
    if (!entry.getFont()) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect rect;
    // The anchor works on the normalized box, so the conversion from authoring units has to come
    // first.
    m_anchor.apply(p.toNormalized(m_rect), rect);
    KyFontDrawParams params;
    getScaledFontParams(params);
    // The two fades multiply: a transition alpha of 0.5 with an entity alpha of 0.5 draws at 0.25.
    util->getFontDraw().drawString(p.depth, entry.getFont(), text.c_str(), params, rect, m_layout.toFontDrawFlags(),
                                   alpha * m_alpha, KyVector2(0.0f, 0.0f),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}
