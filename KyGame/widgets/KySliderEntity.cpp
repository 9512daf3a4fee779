/*
 * Runs a bar slider that separates the value on screen from the value it controls. Pad and touch
 * input change m_shownValue through setStep(), and onUITick() later passes it to setValue() of the
 * subclass. m_appliedValue remembers the controlled value as last seen, which lets the tick tell
 * an outside change from the slider's own pending one. Drawing derives everything from the shown
 * value, so input is visible before it is applied. onPostLoad() has to run before the first tick
 * to align the values.
 */
#include "KySliderEntity.h"

#include "KyBasicProperty.h"
#include "KyGameTextBaseEntity.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyTexture.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

#include <cmath>

namespace {
// All four edges count as inside, so a point on the border of two touching cells lies in both.
// tickTouch() then takes the one it tests first.
bool sliderContains(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}
}  // namespace

const KyTypeRecord KySliderEntity::kTypeRecord{"KySliderEntity", &KyEntity::kTypeRecord};

KySliderEntity::Hooks& KySliderEntity::hooks() {
    static Hooks h{KyHook<void(int32_t)>("KySliderEntity.playUISound", &KyGameUtil::playUISfx)};
    return h;
}

KySliderEntity::KySliderEntity(float refreshTime) : KyEntity(0), m_refreshTime(refreshTime) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Vector2 = KyBasicProperty<KyVector2, KyProperty::kVector2>;
    m_script = addComponent(new KyScriptComponent(this, 150, true));

    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    m_frame.addProperties(p);
    p.add(new Rect("Frame Rect", m_frameRect));
    p.add(new Rect("Text Rect", m_textRect));
    m_label.addProperties(p);
    m_barImage.addProperty(p, "Bar Image");
    p.add(new Rect("Bar Dst Rect", m_barDstRect));
    p.add(new Vector2("Bar Dst Delta", m_barDstDelta));
    p.add(new Rect("Bar Src Rect", m_barSrcRect));
    p.add(new Vector2("Bar Src Delta", m_barSrcDelta));
    p.add(new Vector2("Bar Src On Delta", m_barSrcOnDelta));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Bar Count", m_barCount));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Refresh Time", m_refreshTime));
    p.add(new Bool("Play Nav Sfx", m_playNavSfx));

    // The focus, show and hide plugs work on m_visible itself, the same member that the "Visible"
    // property loads and that tick, touch and draw check.
    KyUIPlugs::addFocusShowHide(*m_script, *this, m_visible);
    m_script->addInputPlug("IsEnabled", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(isEnabled()); },
                           KyScriptPlug::kReturnBool);
    for (const char* output : {"OnSetValue", "NavUp", "NavDown"}) m_script->addOutputPlug(output, KyParamDecl());

    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) { onUITouch(params); });
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) { onUIGamePad(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

// Starting both values from the controlled one means the first tick sees neither an outside change
// nor a pending one.
void KySliderEntity::onPostLoad() { m_shownValue = m_appliedValue = getValue(); }

// With 10 bars, a shown value of 0.34 gives 3.4 and thus step 3, while 0.25 gives 2.5 and rounds
// up to step 3.
int32_t KySliderEntity::getStep() const { return int32_t(std::lround(float(m_barCount) * m_shownValue)); }

void KySliderEntity::setStep(int32_t step) {
    // Guards the division below. The step itself is not clamped, so callers must pass 0 to
    // m_barCount; the pad and touch code both do.
    if (m_barCount <= 0) return;
    hooks().playUISound(0);
    // Only the shown value moves. The refresh timer is not restarted, so during a long drag the
    // value is still handed over at intervals instead of waiting for the finger to rest.
    m_shownValue = float(step) / float(m_barCount);
    m_script->fire("OnSetValue");
}

void KySliderEntity::fireNavigation(const char* output) {
    m_script->fire(output);
    if (!m_playNavSfx) return;
    const KyScriptPlug* plug = m_script->getPlug(output);
    // The output fires in any case, but the sound needs a connected plug, so a direction that
    // leads nowhere stays silent.
    if (plug && plug->getConnectionCount() > 0) hooks().playUISound(0);
}

KyRect KySliderEntity::getScreenRect(const KyRect& local) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    return p.toNormalized(local);
}

void KySliderEntity::onUITick(const KyParams& params) {
    if (!m_visible || !isEnabled()) return;
    const float dt = KyParams::KyAccessor(params).getFloat();
    const float v = getValue();
    // The outside change must be tested first. In the other order, a pending shown value could
    // overwrite a newer value set elsewhere.
    if (std::fabs(m_appliedValue - v) > kEpsilon) {
        m_appliedValue = m_shownValue = v;
        m_refreshTimer = 0.0f;
    } else if (std::fabs(m_shownValue - v) > kEpsilon) {
        // Time adds up while the shown value differs. With a refresh time of 0.5 and ticks of
        // 0.25, the second tick applies it.
        m_refreshTimer += dt;
        if (m_refreshTimer >= m_refreshTime) {
            setValue(m_shownValue);
            // The value is read back because a subclass may round or limit what it was given.
            // Keeping the requested value would make the next tick mistake the difference for an
            // outside change.
            m_appliedValue = m_shownValue = getValue();
            m_refreshTimer = 0.0f;
        }
    }
    // Touch events merely record the finger's state and position; the step is worked out here,
    // after the refresh, so a new step starts waiting with the next tick.
    if (m_touchActive) tickTouch();
}

void KySliderEntity::tickTouch() {
    if (m_barCount < 1) return;
    KyRect cell = m_barDstRect;
    const KyVector2 delta = m_barDstDelta;
    // The larger delta component decides the direction in which the bars run. A cell wider than
    // the spacing is narrowed around its centre so that neighbours do not overlap: width 30 with
    // spacing 20 moves x by 5 and leaves width 20.
    if (std::fabs(delta.x) > std::fabs(delta.y)) {
        const float spacing = std::fabs(delta.x);
        if (cell.width > spacing) {
            cell.x += (cell.width - spacing) * 0.5f;
            cell.width = spacing;
        }
    } else {
        const float spacing = std::fabs(delta.y);
        if (cell.height > spacing) {
            cell.y += (cell.height - spacing) * 0.5f;
            cell.height = spacing;
        }
    }
    // The loop starts one cell before the first bar, which stands for step 0. Without it a touch
    // could not turn off the last lit bar. Cell k sets step k + 1, so the final bar gives
    // m_barCount.
    for (int32_t k = -1; k < m_barCount; ++k) {
        KyRect moved = cell;
        moved.x += float(k) * delta.x;
        moved.y += float(k) * delta.y;
        if (!sliderContains(getScreenRect(moved), m_touchPosition)) continue;
        // A finger resting on the same cell changes nothing, which keeps the sound and
        // "OnSetValue" from repeating every tick.
        if (k + 1 != getStep()) setStep(k + 1);
        return;
    }
}

void KySliderEntity::onUITouch(const KyParams& params) {
    if (!m_visible || !isEnabled()) return;
    KyParams::KyAccessor in(params);
    // The accessor reads in sequence, so index, phase and position must be taken in this order.
    const int32_t index = in.getInt();
    const int32_t phase = in.getInt();
    const KyVector2 at = in.getVector2();
    // Only the touch with index 0 drives the slider. Phase 0 begins it, 2 moves it and 1 ends it.
    // It may begin outside the bars, since the position is tested at each tick.
    if (index != 0) return;
    if (phase == 0) {
        m_touchActive = true;
        m_touchPosition = at;
    } else if (phase == 2) {
        m_touchPosition = at;
    } else if (phase == 1) {
        m_touchActive = false;
    }
}

void KySliderEntity::onUIGamePad(const KyParams& params) {
    const KyUI* ui = KyUI::instance();
    if (!ui || !ui->hasFocus(this)) return;
    KyParams::KyAccessor in(params);
    const int32_t button = in.getInt();
    // Events whose flag is false are dropped, so a button acts on one of its two flag states.
    if (!in.getBool()) return;
    switch (button) {
    case 0: fireNavigation("NavUp"); break;
    case 1: fireNavigation("NavDown"); break;
    case 2:
        // The limits here and in the next case keep the step within 0 to m_barCount. At either end
        // the press does nothing, not even the sound.
        if (getStep() >= 1) setStep(getStep() - 1);
        break;
    case 3:
        if (getStep() < m_barCount) setStep(getStep() + 1);
        break;
    default: break;
    }
}

void KySliderEntity::onUIDraw(const KyParams&) {
    if (m_visible) drawSlider(1.0f);
}

std::vector<KySliderEntity::Bar> KySliderEntity::getBars() const {
    std::vector<Bar> bars;
    const int32_t lit = getStep();
    for (int32_t k = 0; k < m_barCount; ++k) {
        KyRect dest = m_barDstRect;
        dest.x += float(k) * m_barDstDelta.x;
        dest.y += float(k) * m_barDstDelta.y;
        Bar bar;
        bar.dest = getScreenRect(dest);
        // Bar k lights up from step k + 1, so step 3 lights bars 0, 1 and 2.
        bar.lit = lit >= k + 1;
        bar.source = m_barSrcRect;
        // Each bar can show its own part of the picture, and lit bars are shifted once more. With
        // a source delta of (16, 0) and an on delta of (0, 32), lit bar 2 reads from an offset of
        // (32, 32).
        bar.source.x += float(k) * m_barSrcDelta.x + (bar.lit ? m_barSrcOnDelta.x : 0.0f);
        bar.source.y += float(k) * m_barSrcDelta.y + (bar.lit ? m_barSrcOnDelta.y : 0.0f);
        bars.push_back(bar);
    }
    return bars;
}

void KySliderEntity::drawSlider(float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    if (!isEnabled()) alpha *= 0.5f;
    // The added 0.5 rounds to the nearest step: a disabled slider at full alpha gives 0.5 x 255 +
    // 0.5 = 128. The limits are checked before the cast because converting an out-of-range float
    // to uint8_t is undefined.
    const float a = alpha * 255.0f + 0.5f;
    const KyColor base{255, 255, 255, a >= 255.0f ? uint8_t(255) : a > 0.0f ? uint8_t(a) : uint8_t(0)};
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const uint32_t modulate = uint32_t(KyGfxSortTranslucencyType::UiModulate);
    // Frame and bars are drawn under this matrix, and the label after it is popped. An early
    // return added in between would leave the matrix on the stack.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());

    const KyWidgetFrame::Choice frame = m_frame.choose(this, alpha, base);
    // Frame, bars and label use depths two, one and zero layer steps from p.depth, which keeps
    // them on separate layers.
    if (KyTexture* t = frame.image ? frame.image->getTexture() : nullptr)
        util->drawTexture2d(p.depth + 2.0f * kLayerStep, t, frame.color, getScreenRect(m_frameRect),
                            KyRect(0.0f, 0.0f, 1.0f, 1.0f), modulate);

    KyTexture* barTexture = m_barImage.getTexture();
    // The size check protects the divisions that turn the texel source rects into texture
    // fractions.
    if (barTexture && barTexture->getWidth() > 0 && barTexture->getHeight() > 0) {
        const float w = float(barTexture->getWidth()), h = float(barTexture->getHeight());
        for (const Bar& bar : getBars()) {
            const KyRect uv(bar.source.x / w, bar.source.y / h, bar.source.width / w, bar.source.height / h);
            util->drawTexture2d(p.depth + kLayerStep, barTexture, base, bar.dest, uv, modulate);
        }
    }
    util->popMatrix();
    m_label.draw(p.depth, getScreenRect(m_textRect), alpha);
}

void KySliderEntity::drawLayout(bool selected) {
    // Unlike onUIDraw(), this draws without checking m_visible, so a hidden slider still appears
    // in the layout.
    if (selected) KyGameTextBaseEntity::drawLayoutOutline(this, m_label.getFont(), m_textRect);
    drawSlider(1.0f);
}
