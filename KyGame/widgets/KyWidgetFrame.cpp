/*
 * The frame is worked out afresh on each call from the current focus and control method, and
 * nothing about the widget is kept between calls.
 */
#include "KyWidgetFrame.h"

#include "KyGameTextEntity.h"
#include "KyGameUtil.h"
#include "KyUI.h"

void KyWidgetFrame::addProperties(KyProperties& properties) {
    m_frameImage.addProperty(properties, "Frame Image");
    m_selectedFrameImage.addProperty(properties, "Selected Frame Image");
}

KyWidgetFrame::Choice KyWidgetFrame::choose(const KyEntity* widget, float alpha, const KyColor& base) const {
    Choice out;
    out.image = &m_frameImage;
    out.color = base;
    const KyUI* ui = KyUI::instance();
    const int32_t method = KyGameTextEntity::activeControlMethod();
    if (ui && ui->hasFocus(widget) && (method == KyGameTextEntity::kGamePad || method == KyGameTextEntity::kKeyboard)) {
        out.image = &m_selectedFrameImage;
        if (const KyGameUtil* game = KyGameUtil::instance()) out.color = game->getHighlightColor(alpha);
    }
    // The emptiness test follows the swap, so it judges the image finally picked. The colour stays
    // filled in even when the image is null.
    if (out.image->getAssetName().empty()) out.image = nullptr;
    return out;
}
