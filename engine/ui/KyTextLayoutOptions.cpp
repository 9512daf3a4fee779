#include "KyTextLayoutOptions.h"

#include "KyFontText.h"
#include "KyStringDB.h"

uint32_t KyTextLayoutOptions::toFontDrawFlags() const {
    uint32_t flags = 0;
    switch (horizontalAlignment) {
    case kCenter: flags |= KyFontText::kAlignCenter; break;
    case kRight: flags |= KyFontText::kAlignRight; break;
    case kRightEastAsianLeft: {
        const KyStringDB* strings = KyStringDB::instance();
        if (!(strings && strings->isEastAsian())) flags |= KyFontText::kAlignRight;
        break;
    }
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
