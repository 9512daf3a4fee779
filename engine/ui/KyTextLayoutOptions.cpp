/*
 * Exposes a text placement record as named properties and translates it into KyFontText's drawing
 * flags. The choice tables tie each name to the number held in the record, and toFontDrawFlags
 * switches on the same numbers, so a new alignment needs both a table entry and a case.
 */
#include "KyTextLayoutOptions.h"

#include "KyBasicProperty.h"
#include "KyFontText.h"
#include "KyProperties.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringDB.h"

namespace {
const KyStaticIntEnumProperty::Entry kKyTextLayoutHorizontalChoices[] = {
    {"left", KyTextLayoutOptions::kLeft},
    {"center", KyTextLayoutOptions::kCenter},
    {"right", KyTextLayoutOptions::kRight},
    {"right-ea-left", KyTextLayoutOptions::kRightEastAsianLeft},
    {nullptr, 0},
};
// "center" here is kMiddle, which shares the number 4 with the horizontal kCenter. The other
// numbers differ in meaning, so the two tables cannot be exchanged.
const KyStaticIntEnumProperty::Entry kKyTextLayoutVerticalChoices[] = {
    {"top", KyTextLayoutOptions::kTop},
    {"center", KyTextLayoutOptions::kMiddle},
    {"bottom", KyTextLayoutOptions::kBottom},
    {"baseline", KyTextLayoutOptions::kBaseline},
    {nullptr, 0},
};
}  // namespace

// The properties are bound to the fields of this very record, so it has to stay in place for as
// long as they are used.
void KyTextLayoutOptions::addProperties(KyProperties& p) {
    p.add(new KyStaticIntEnumProperty("Horizontal Alignment", horizontalAlignment, kKyTextLayoutHorizontalChoices));
    p.add(new KyStaticIntEnumProperty("Vertical Alignment", verticalAlignment, kKyTextLayoutVerticalChoices));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Clip", clip));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Wordbreak", wordBreak));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("ShrinkToFit", shrinkToFit));
}

uint32_t KyTextLayoutOptions::toFontDrawFlags() const {
    uint32_t flags = 0;
    switch (horizontalAlignment) {
    case kCenter: flags |= KyFontText::kAlignCenter; break;
    case kRight: flags |= KyFontText::kAlignRight; break;
    // Decided at each call, so flags kept from before a language change have to be asked for
    // again. With "ja" no bit is set, which means left; with "en" the right bit is.
    case kRightEastAsianLeft: {
        const KyStringDB* strings = KyStringDB::instance();
        if (!(strings && strings->isEastAsian())) flags |= KyFontText::kAlignRight;
        break;
    }
    // kLeft has no bit of its own and ends here, as does a number outside the table. kTop is
    // treated likewise below.
    default: break;
    }
    switch (verticalAlignment) {
    case kBottom: flags |= KyFontText::kAlignBottom; break;
    case kMiddle: flags |= KyFontText::kAlignMiddle; break;
    case kBaseline: flags |= KyFontText::kAlignBaseline; break;
    default: break;
    }
    if (clip) flags |= KyFontText::kClipToRect;
    if (wordBreak) flags |= KyFontText::kWordWrap;
    if (shrinkToFit) flags |= KyFontText::kShrinkToFit;
    return flags;
}
