/*
 * Watches the stunt score of one viewport's boat and shows each rise as a number that grows,
 * drifts and fades. The tick does the measuring: it runs the clock, compares the score with the
 * last one seen and, on a rise, fixes the gain and the start point in UI units. The draw only
 * reads that state, turning the timer into a progress from 0 to 1 from which getLook works out
 * scale, position and alpha. onPostLoad has to come first, as it picks the viewport whose boat is
 * read.
 */
#include "KyHUDStuntScoreFlourishEntity.h"

#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyFontDB.h"
#include "KyFontDrawParams.h"
#include "KyFontEnumProperty.h"
#include "KyFontText.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyHUDBoat.h"
#include "KyParams.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"

#include <cstdio>

const KyTypeRecord KyHUDStuntScoreFlourishEntity::kTypeRecord{"KyHUDStuntScoreFlourishEntity",
                                                              &KyEntity::kTypeRecord};

KyHUDStuntScoreFlourishEntity::KyHUDStuntScoreFlourishEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    KyProperties& p = getProperties();
    p.add(new KyFontEnumProperty("Font", m_font));
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Text Offset", m_textOffset));
    p.add(new Float("Duration", m_duration));
    p.add(new Float("Min Scale", m_minScale));
    p.add(new Float("Max Scale", m_maxScale));
    p.add(new Float("Alpha", m_alpha));
    p.add(new Float("Max Screen Offset Y", m_maxOffsetY));
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

void KyHUDStuntScoreFlourishEntity::onPostLoad() { m_viewport = KyHUDBoat::findViewport(this); }

void KyHUDStuntScoreFlourishEntity::onUITick(const KyParams& params) { tick(KyParams::KyAccessor(params).getFloat()); }

void KyHUDStuntScoreFlourishEntity::onUIDraw(const KyParams&) { draw(); }

void KyHUDStuntScoreFlourishEntity::tick(float dt) {
    if (m_active) {
        m_timer += dt;
        if (m_timer > m_duration) m_active = false;
    }
    const KyBoatEntity* boat = KyHUDBoat::get(m_viewport);
    // Without a boat a running flourish still runs out on its clock. m_lastScore starts at 0, so a
    // boat first seen with 300 points shows "+300".
    if (!boat || boat->stuntScore <= m_lastScore) return;
    m_active = true;
    m_timer = 0.0f;
    // The gain needs the old m_lastScore, so it is taken before that is overwritten: 300 to 500
    // gives 200.
    m_shownGain = boat->stuntScore - m_lastScore;
    m_lastScore = boat->stuntScore;
    // The point is worked out once per rise, so the text does not follow the boat afterwards.
    const KyVector3 centre = boat->getTransform()->getWorldTransform().transformPoint(boat->getCollisionBox().getCenter());
    const KyVector3 screen = boat->getCamera().worldToScreen(centre);
    KyVector3 ui(screen.x, screen.y, 0.0f);
    const KyUI* uiComponent = KyUI::instance();
    if (uiComponent) ui = uiComponent->getInverseTransform().transformPoint(ui);
    m_start = KyVector2(ui.x * (uiComponent ? uiComponent->getAuthoringWidth() : 1.0f),
                        ui.y * (uiComponent ? uiComponent->getAuthoringHeight() : 1.0f));
}

KyHUDStuntScoreFlourishEntity::Look KyHUDStuntScoreFlourishEntity::getLook(float p) const {
    Look look;
    // With the default settings a progress of 0.5 gives scale 2.5, alpha 0.5 and a shift of -200
    // units.
    look.scale = m_minScale + (m_maxScale - m_minScale) * p;
    look.position = KyVector2(m_start.x + m_textOffset.x, m_start.y + p * m_maxOffsetY + m_textOffset.y);
    look.alpha = (1.0f - p) * m_alpha;
    return look;
}

std::string KyHUDStuntScoreFlourishEntity::getText() const {
    char text[16];
    std::snprintf(text, sizeof text, "+%d", int(m_shownGain));
    return text;
}

void KyHUDStuntScoreFlourishEntity::drawText(int32_t gain, float progress) {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (!util || !fonts) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    const KyFont* font = entry.getFont();
    if (!font) return;
    const Look look = getLook(progress);
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyRect at = p.toNormalized(KyRect(look.position.x, look.position.y, 0.0f, 0.0f));
    // A copy, so the scaling stays out of the shared font entry.
    KyFontDrawParams params = entry.params;
    params.size *= look.scale;
    char text[16];
    std::snprintf(text, sizeof text, "+%d", int(gain));
    util->getFontDraw().drawString(p.depth, font, text, params, KyRect(at.x, at.y, 0.0f, 0.0f),
                                   KyFontText::kAlignCenter | KyFontText::kAlignMiddle, look.alpha,
                                   KyVector2(0.0f, 0.0f), int(KyGfxSortTranslucencyType::UiModulate));
}

void KyHUDStuntScoreFlourishEntity::draw() {
    // Besides ending the display, these tests keep a zero duration out of the division.
    if (!m_active || !(m_timer < m_duration) || !(m_duration > 0.0f)) return;
    drawText(m_shownGain, m_timer / m_duration);
}

void KyHUDStuntScoreFlourishEntity::drawLayout(bool) {
    const KyUI* ui = KyUI::instance();
    // drawText reads m_start through getLook, so the middle of the UI is put there for the sample
    // and a running flourish gets its own point back.
    const KyVector2 kept = m_start;
    if (ui) m_start = KyVector2(ui->getAuthoringWidth() * 0.5f, ui->getAuthoringHeight() * 0.5f);
    drawText(200, 0.0f);
    m_start = kept;
}
