/*
 * Looks up a string for the current control method and draws it in a font entry's settings,
 * adjusted for tint and scale. Each draw asks the control hook and the string database afresh, so
 * a change of device shows at the next draw without any notification. A missing service, font or
 * string ends the draw quietly.
 */
#include "KyUICinematicTextActor.h"

#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"
#include "KyUICinematicGameDraw.h"

const KyTypeRecord KyUICinematicTextActor::kTypeRecord{"KyUICinematicTextActor", &KyUICinematicActor::kTypeRecord};

// One set of hooks serves all text actors and is built on the first call.
KyUICinematicTextActor::Hooks& KyUICinematicTextActor::hooks() {
    static Hooks h;
    return h;
}

KyUICinematicTextActor::KyUICinematicTextActor() {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Visible", visible));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Depth", depth));
    p.add(new KyStringProperty("String ID", stringId));
    p.add(new KyStringProperty("Game Pad String ID", gamePadStringId));
    p.add(new KyStringProperty("Keyboard String ID", keyboardStringId));
    p.add(new KyStringProperty("Remote String ID", remoteStringId));
    p.add(new KyFontEnumProperty("Font", font));
    layout.addProperties(p);
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Rect", rect));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Random Length", randomLength));
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(); });
}

// Later matches overwrite earlier ones, so the order matters: with method 0 and pad type 3, a
// remote id replaces the game pad id just picked. An empty id is skipped, which leaves the
// previous choice, and touch methods keep the general one.
const std::string& KyUICinematicTextActor::pickStringId(bool managed, int32_t method, int32_t padType) const {
    const std::string* id = &stringId;
    if (!managed) return *id;
    if (!gamePadStringId.empty() && method == kGamePad) id = &gamePadStringId;
    if (!remoteStringId.empty() && method == kGamePad && padType == kRemotePadType) id = &remoteStringId;
    if (!keyboardStringId.empty() && method == kKeyboard) id = &keyboardStringId;
    return *id;
}

std::string KyUICinematicTextActor::getText() const {
    // The zeros equal kGamePad, so `managed` is what tells a real game pad from having no manager.
    int32_t method = 0, padType = 0;
    const bool managed = hooks().controlMethod(method, padType);
    KyStringDB* strings = KyStringDB::instance();
    if (!strings) return std::string();
    std::string text = strings->getString(pickStringId(managed, method, padType).c_str());
    if (randomLength > 0)
        if (KyGameUtil* util = KyGameUtil::instance()) text = util->makeRevealText(text, randomLength);
    return text;
}

void KyUICinematicTextActor::draw() {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (!visible || !util || !fonts) return;
    const std::string text = getText();
    if (text.empty()) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(font.c_str());
    const KyFont* f = entry.getFont();
    if (!f) return;
    const KyUIDrawParams p = getDrawParams(depth);
    // A copy, so the tint and scale below stay out of the font database's shared entry.
    KyFontDrawParams settings = entry.params;
    // The shift divides by 256, not 255, so 255 times 255 gives 254 and a white tint darkens very
    // slightly.
    settings.color.r = uint8_t((uint32_t(settings.color.r) * color.r) >> 8);
    settings.color.g = uint8_t((uint32_t(settings.color.g) * color.g) >> 8);
    settings.color.b = uint8_t((uint32_t(settings.color.b) * color.b) >> 8);
    settings.color.a = uint8_t((uint32_t(settings.color.a) * color.a) >> 8);
    // Unequal scales are averaged because the size is one number: 2 and 1 give 1.5.
    settings.size *= (p.scaleX + p.scaleY) * 0.5f;
    const KyRect r = KyUICinematicGameDraw::mapRect(p, getAnchor(), rect);
    // The cinematic's alpha goes in as its own argument and is therefore not multiplied into the
    // settings' colour above.
    util->getFontDraw().drawString(p.depth, f, text.c_str(), settings, r, layout.toFontDrawFlags(), p.alpha,
                                   KyVector2(0.0f, 0.0f), int(KyGfxSortTranslucencyType::UiModulate));
}
