/*
 * Builds the script and property interface of an abstract check box and turns pad, touch and draw
 * events into value changes, script outputs and layered drawing. Pad and touch handling both end
 * in toggle(), which goes through the subclass's getValue() and setValue(), so this class holds no
 * copy of the value. For drawing, getLayers() first settles images, colours and rects and
 * drawCheckBox() then submits them. Hit testing and drawing share getScreenRect(), which keeps the
 * touch area in step with the picture when the anchor moves it.
 */
#include "KyCheckBoxBaseEntity.h"

#include "KyBasicProperty.h"
#include "KyGameTextBaseEntity.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

const KyTypeRecord KyCheckBoxBaseEntity::kTypeRecord{"KyCheckBoxBaseEntity", &KyEntity::kTypeRecord};

KyCheckBoxBaseEntity::Hooks& KyCheckBoxBaseEntity::hooks() {
    // A function-local static is built on the first call, and later calls return the same object,
    // so a change made through the reference holds for the whole program.
    static Hooks h{KyHook<void(int32_t)>("KyCheckBoxBaseEntity.playUISound", &KyGameUtil::playUISfx)};
    return h;
}

KyCheckBoxBaseEntity::KyCheckBoxBaseEntity() : KyEntity(0) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    // The script component has to exist before the plugs below are added, and subclass
    // constructors rely on m_script too.
    m_script = addComponent(new KyScriptComponent(this, 150, true));

    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    m_frame.addProperties(p);
    p.add(new Rect("Frame Rect", m_frameRect));
    p.add(new Rect("Touch Rect", m_touchRect));
    p.add(new Rect("Text Rect", m_textRect));
    m_label.addProperties(p);
    m_checkedImage.addProperty(p, "Checked Image");
    m_uncheckedImage.addProperty(p, "Unchecked Image");
    p.add(new Rect("Check Rect", m_checkRect));
    m_anchor.addProperties(p);
    p.add(new Bool("Play Nav Sfx", m_playNavSfx));

    KyUIPlugs::addFocusShowHide(*m_script, *this, m_visible);
    m_script->addInputPlug("IsVisible", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(m_visible); },
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("IsEnabled", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(isEnabled()); },
                           KyScriptPlug::kReturnBool);
    // The lambda makes the virtual call when the plug is read, not here: getValue() is pure
    // virtual in this class and must not be called while the base is still under construction.
    m_script->addInputPlug("IsChecked", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(getValue()); },
                           KyScriptPlug::kReturnBool);
    for (const char* output : {"OnChecked", "OnUnchecked", "NavUp", "NavDown", "NavLeft", "NavRight"})
        m_script->addOutputPlug(output, KyParamDecl());

    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) { onUIGamePad(params); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) { onUITouch(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

void KyCheckBoxBaseEntity::toggle() {
    if (getValue()) {
        // The value changes before the output fires, so a script that reads "IsChecked" in
        // response to "OnUnchecked" or "OnChecked" sees the new state.
        setValue(false);
        m_script->fire("OnUnchecked");
    } else {
        setValue(true);
        m_script->fire("OnChecked");
    }
}

void KyCheckBoxBaseEntity::fireNavigation(const char* output) {
    m_script->fire(output);
    // The switch silences the sound alone; the output has already fired by now.
    if (!m_playNavSfx) return;
    const KyScriptPlug* plug = m_script->getPlug(output);
    if (plug && plug->getConnectionCount() > 0) hooks().playUISound(0);
}

void KyCheckBoxBaseEntity::onUIGamePad(const KyParams& params) {
    const KyUI* ui = KyUI::instance();
    if (!ui || !ui->hasFocus(this)) return;
    KyParams::KyAccessor in(params);
    // The accessor hands out the parameters in order, so the button has to be read before the flag
    // behind it, even if the event is then dropped.
    const int32_t button = in.getInt();
    if (!in.getBool()) return;
    // The index is the button number: 0 gives "NavUp" and 3 gives "NavRight". Reordering the table
    // would remap the pad.
    static const char* const kNavigation[] = {"NavUp", "NavDown", "NavLeft", "NavRight"};
    if (button >= 0 && button < 4)
        fireNavigation(kNavigation[button]);
    else if (button == 4)
        toggle();
}

KyRect KyCheckBoxBaseEntity::getScreenRect(const KyRect& local) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    // Two steps: the entity's draw parameters normalise the local rect, then the anchor shifts the
    // result. Skipping the second would leave touches behind on an anchored box.
    m_anchor.apply(p.toNormalized(local), out);
    return out;
}

void KyCheckBoxBaseEntity::onUITouch(const KyParams& params) {
    KyParams::KyAccessor in(params);
    const int32_t index = in.getInt();
    const int32_t phase = in.getInt();
    const KyVector2 at = in.getVector2();
    // Only index 0 in phase 0 goes further, so a second finger or a later phase of the same touch
    // cannot flip the value again.
    if (index != 0 || phase != 0) return;
    if (!m_visible || !isEnabled()) return;
    const KyRect r = getScreenRect(m_touchRect);
    // With x 0.25 and width 0.5, touches from 0.25 up to and including 0.75 count.
    if (at.x >= r.x && at.x <= r.x + r.width && at.y >= r.y && at.y <= r.y + r.height) toggle();
}

void KyCheckBoxBaseEntity::onUIDraw(const KyParams&) {
    if (m_visible) drawCheckBox(1.0f);
}

KyCheckBoxBaseEntity::Layers KyCheckBoxBaseEntity::getLayers(float alpha) {
    Layers out;
    // The halving comes before the colour and out.alpha are derived, so frame, check picture and
    // label fade together.
    if (!isEnabled()) alpha *= 0.5f;
    out.alpha = alpha;
    const float a = alpha * 255.0f + 0.5f;
    // Adding 0.5 rounds to nearest: alpha 0.5 gives 127.5 + 0.5 = 128. The limits are tested
    // before the cast because converting an out-of-range float to uint8_t is undefined; alpha 1
    // gives 255.5 and is held at 255.
    out.baseColor.a = a >= 255.0f ? uint8_t(255) : a > 0.0f ? uint8_t(a) : uint8_t(0);
    const KyWidgetFrame::Choice frame = m_frame.choose(this, alpha, out.baseColor);
    out.frame = frame.image;
    out.frameColor = frame.color;
    out.check = getValue() ? &m_checkedImage : &m_uncheckedImage;
    // A slot without an asset becomes null, which drawCheckBox() takes as nothing to draw.
    if (out.check->getAssetName().empty()) out.check = nullptr;
    out.frameRect = getScreenRect(m_frameRect);
    out.checkRect = getScreenRect(m_checkRect);
    out.textRect = getScreenRect(m_textRect);
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    out.depth = p.depth;
    return out;
}

void KyCheckBoxBaseEntity::drawCheckBox(float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    const Layers l = getLayers(alpha);
    const KyRect whole(0.0f, 0.0f, 1.0f, 1.0f);
    const uint32_t modulate = uint32_t(KyGfxSortTranslucencyType::UiModulate);
    // Must be matched by the popMatrix() below, so no return may come between them. The label is
    // drawn after the pop and does not use this matrix.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    if (KyTexture* t = l.frame ? l.frame->getTexture() : nullptr)
        util->drawTexture2d(l.depth + 2.0f * kLayerStep, t, l.frameColor, l.frameRect, whole, modulate);
    if (KyTexture* t = l.check ? l.check->getTexture() : nullptr)
        util->drawTexture2d(l.depth + kLayerStep, t, l.baseColor, l.checkRect, whole, modulate);
    util->popMatrix();
    m_label.draw(l.depth, l.textRect, l.alpha);
}

void KyCheckBoxBaseEntity::drawLayout(bool selected) {
    if (selected) KyGameTextBaseEntity::drawLayoutOutline(this, m_label.getFont(), m_textRect);
    drawCheckBox(1.0f);
}
