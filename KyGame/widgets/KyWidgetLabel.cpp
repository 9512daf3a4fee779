/*
 * Draws one localised line of text in a rect, using a font and layout options that are set through
 * properties. The font name and string id are looked up in their databases on each draw, so no
 * font or text is held between frames.
 */
#include "KyWidgetLabel.h"

#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameTextBaseEntity.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"

void KyWidgetLabel::addProperties(KyProperties& p) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    p.add(new KyFontEnumProperty("Font", m_font));
    p.add(new KyStaticIntEnumProperty("Horizontal Alignment", m_layout.horizontalAlignment,
                                        KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty("Vertical Alignment", m_layout.verticalAlignment,
                                        KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool("Clip", m_layout.clip));
    p.add(new Bool("Wordbreak", m_layout.wordBreak));
    p.add(new Bool("ShrinkToFit", m_layout.shrinkToFit));
    p.add(new KyStringProperty("String ID", m_stringId));
}

void KyWidgetLabel::draw(float depth, const KyRect& rect, float alpha) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    // An empty id has to stop here, since the fallback below would turn it into a lone "@".
    if (!util || !fonts || m_stringId.empty()) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    // Without a string database the label still shows its id: "RACE_START" comes out as
    // "@RACE_START".
    const std::string text = KyStringDB::instance() ? KyStringDB::instance()->getString(m_stringId.c_str())
                                                    : "@" + m_stringId;
    // A string that resolves to nothing, or a font entry without a font, draws nothing.
    if (text.empty() || !entry.getFont()) return;
    util->getFontDraw().drawString(depth, entry.getFont(), text.c_str(), entry.params, rect,
                                   m_layout.toFontDrawFlags(), alpha, KyVector2(0.0f, 0.0f),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}
