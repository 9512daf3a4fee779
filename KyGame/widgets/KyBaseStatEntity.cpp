/*
 * Animates and draws a bar made of layers, each with a value that is a fraction of the bar's
 * width. The UI tick event compares the layer values with their targets and eases the shown values
 * towards them; the UI draw event turns the shown values into side-by-side rectangles and adds the
 * bulb and tick images. Loading takes the values over without animation, so ticking starts from a
 * settled bar.
 */
#include "KyBaseStatEntity.h"

#include "KyBasicProperty.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"
#include "KyUILayoutProbe.h"

#include <algorithm>

const KyTypeRecord KyBaseStatEntity::kTypeRecord{"KyBaseStatEntity", &KyEntity::kTypeRecord};

namespace {
// Rounds to nearest and clamps to a byte: 255 at alpha 0.5 gives 128, and a negative or NaN
// product gives 0.
uint8_t statAlpha(uint8_t a, float alpha) {
    const float v = float(a) * alpha + 0.5f;
    return v >= 255.0f ? uint8_t(255) : v > 0.0f ? uint8_t(v) : uint8_t(0);
}
}  // namespace

KyBaseStatEntity::KyBaseStatEntity(int32_t layerCount) : KyEntity(0), m_layers(size_t(std::max(0, layerCount))) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_transition = addComponent(new KyTransitionComponent(this));

    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    p.add(new Rect("Rect", m_rect));
    m_anchor.addProperties(p);
    p.add(new Float("Animation Time", m_animationTime));
    p.add(new Bool("Sequential Animation", m_sequential));
    m_bulbImage.addProperty(p, "Bulb Image");
    p.add(new Rect("Bulb Rect", m_bulbRect));
    p.add(new Rect("Tick Rect", m_tickRect));

    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_visible = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_visible = false;
        return KyRetVal::none();
    });
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // Without a float argument the tick runs with zero time: changed values still become
        // targets, but no running animation advances.
        tickStat(in.verifyNextType(KyParams::kFloat) ? in.getFloat() : 0.0f);
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) {
        if (m_visible) drawStat(m_transition->getAlpha());
    });
}

void KyBaseStatEntity::addTickProperty(int32_t index, const char* name) {
    // The index must be below the layer count given to the constructor; the vector does not grow
    // here.
    Layer& layer = m_layers[size_t(index)];
    layer.tick = std::make_unique<KyUIImageProperty>();
    layer.tick->addProperty(getProperties(), name);
}

void KyBaseStatEntity::onPostLoad() {
    for (int32_t i = 0; i < getLayerCount(); ++i) {
        Layer& layer = m_layers[size_t(i)];
        const float v = getLayerValue(i);
        layer.from = layer.target = layer.current = v;
        // Marks the animation as finished, so the bar appears at its loaded value instead of
        // moving there.
        layer.elapsed = m_animationTime;
    }
}

void KyBaseStatEntity::tickStat(float dt) {
    m_transition->tick(dt);
    for (int32_t i = 0; i < getLayerCount(); ++i) {
        Layer& layer = m_layers[size_t(i)];
        const float v = getLayerValue(i);
        if (v == layer.target) continue;
        // Starts from what is shown now, so a change in mid-animation causes no jump.
        layer.from = layer.current;
        layer.target = v;
        layer.elapsed = 0.0f;
    }
    for (Layer& layer : m_layers) {
        if (!(layer.elapsed < m_animationTime)) {
            // Without a positive duration the bar stands at its target.
            if (!(m_animationTime > 0.0f)) layer.current = layer.target;
            continue;
        }
        // Capped so that the last step lands on the target. Going from 0.2 to 0.6 over 0.5 s, the
        // bar shows 0.4 after 0.25 s.
        layer.elapsed = std::min(layer.elapsed + dt, m_animationTime);
        layer.current = layer.from + (layer.target - layer.from) * layer.elapsed / m_animationTime;
        // Finished layers were skipped above, so this stops after the first unfinished one and
        // later layers wait their turn.
        if (m_sequential) break;
    }
    onStatTick(dt);
}

KyRect KyBaseStatEntity::toScreen(const KyRect& local) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    m_anchor.apply(p.toNormalized(local), out);
    return out;
}

// Layer values are measured from the bar's start, not from the previous layer, so each paints only
// what lies beyond the furthest so far. Values 0.3, 0.2 and 0.7 give two segments, 0 to 0.3 and
// 0.3 to 0.7; the middle layer is hidden. Without overlap, translucent colours do not blend over
// each other.
std::vector<KyBaseStatEntity::Segment> KyBaseStatEntity::buildSegments(float alpha) const {
    std::vector<Segment> out;
    float end = 0.0f;
    for (const Layer& layer : m_layers) {
        const float c = layer.current;
        if (!(c > end)) continue;
        const KyRect local(m_rect.x + m_rect.width * end, m_rect.y, m_rect.width * (c - end), m_rect.height);
        KyColor color = layer.color;
        color.a = statAlpha(layer.color.a, alpha);
        out.push_back({toScreen(local), color});
        end = c;
    }
    return out;
}

void KyBaseStatEntity::drawStat(float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyColor white{255, 255, 255, 255};
    const KyRect whole(0.0f, 0.0f, 1.0f, 1.0f);
    const uint32_t modulate = uint32_t(KyGfxSortTranslucencyType::UiModulate);
    KyUILayoutProbe::reportWidget(KyUILayoutProbe::Kind::kBar, getName(), toScreen(m_rect));
    // Paired with the popMatrix at the end; the early return above comes before the push, so the
    // stack stays balanced.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    if (KyTexture* bulb = m_bulbImage.getTexture())
        util->drawTexture2d(p.depth, bulb, white, toScreen(m_bulbRect), whole, modulate);
    for (const Layer& layer : m_layers) {
        KyTexture* tick = layer.tick ? layer.tick->getTexture() : nullptr;
        if (!tick) continue;
        KyRect at = m_tickRect;
        // Follows the shown value: on a bar 200 wide, 0.25 shifts the tick by 50.
        at.x += m_rect.width * layer.current;
        util->drawTexture2d(p.depth, tick, white, toScreen(at), whole, modulate);
    }
    for (const Segment& s : buildSegments(alpha)) util->drawFilledRectangle2d(p.depth + kSegmentDepth, s.color, s.rect);
    util->popMatrix();
}

void KyBaseStatEntity::drawLayout(bool) {
    const int32_t n = getLayerCount();
    // Spaces the layers evenly so that each one shows: four stand at 0.25, 0.5, 0.75 and 1. This
    // overwrites the animated values.
    for (int32_t i = 0; i < n; ++i) m_layers[size_t(i)].current = float(i + 1) / float(n);
    drawStat(1.0f);
}
