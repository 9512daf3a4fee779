/*
 * Shows stored and pending boost as a row of sheared, textured quads. The tick eases the potential
 * towards its target and fires the script outputs by comparing the boat with what the previous
 * tick remembered. The draw turns the levels into bar counts, builds all vertices into a reused
 * frame and copies them behind a small header into the command block. The callback reads that
 * block and nothing of the entity, so block layout and callback must change together.
 */
#include "KyHUDBoostMeterEntity.h"

#include "KyBasicProperty.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyDrawGeometry.h"
#include "KyDrawShaders.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHUDBoat.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTexture.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The vertices are queued as raw bytes and drawn with the XyzUv2d shader, so their size has to
// match that vertex layout.
static_assert(sizeof(KyHUDBoostMeterEntity::Vertex) == sizeof(KyDrawXyzUv));

// The head of the meter's command block; the vertices follow it.
struct KyMeterCommand {
    KyMatrix transform;
    KyColor color;
    KyTexture* texture;
    int32_t quads;
};

void meterCallback(void* data) {
    KyMeterCommand head;
    // The block is plain bytes, so the head is copied out before use. The vertices start right
    // behind it, at sizeof head, where queue() put them.
    std::memcpy(&head, data, sizeof head);
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !util || head.quads <= 0) return;
    const uint16_t* indices = util->getQuadIndices(head.quads);
    if (!indices) return;
    using Shader = KyDrawShaders::Shader;
    KyDrawShaders::set2dConstants(Shader::XyzUv2d, head.transform, head.color);
    KyDrawShaders::set2dTextures(Shader::XyzUv2d, head.texture ? head.texture : util->getWhiteTexture(), nullptr);
    // A negative scale or a strong slant can turn a quad's winding round, so culling is off for
    // this draw and set back afterwards.
    gfx->setCullMode(KyGfxCullMode::None);
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(head.quads * 4), uint32_t(head.quads * 2),
                                indices, static_cast<uint8_t*>(data) + sizeof head);
    gfx->setCullMode(KyGfxCullMode::Back);
}

// Scales about (cx, cy) by adding the shift that keeps that point still. With cx 100 and sx 2 the
// shift is -100, so x 100 stays at 100 and x 110 goes to 120.
KyMatrix meterScaleAbout(float cx, float cy, float sx, float sy) {
    return KyMatrix(KyVector4(sx, 0.0f, 0.0f, 0.0f), KyVector4(0.0f, sy, 0.0f, 0.0f), KyVector4(0.0f, 0.0f, 1.0f, 0.0f),
                    KyVector4(cx - sx * cx, cy - sy * cy, 0.0f, 1.0f));
}

KyRect meterMoved(const KyRect& r, const KyVector2& step, int32_t i) {
    return KyRect(r.x + step.x * float(i), r.y + step.y * float(i), r.width, r.height);
}
}  // namespace

const KyTypeRecord KyHUDBoostMeterEntity::kTypeRecord{"KyHUDBoostMeterEntity", &KyEntity::kTypeRecord};

KyHUDBoostMeterEntity::KyHUDBoostMeterEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Vector2 = KyBasicProperty<KyVector2, KyProperty::kVector2>;
    // The component has to exist before the output plugs are added to it further down.
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("BarCount", m_barCount));
    m_image.addProperty(p, "Image");
    p.add(new Rect("Rect", m_rect));
    p.add(new Rect("FilledSrcRect", m_filledSrcRect));
    p.add(new Rect("PotentialSrcRect", m_potentialSrcRect));
    p.add(new Rect("EmptySrcRect", m_emptySrcRect));
    p.add(new Vector2("Offset", m_offset));
    p.add(new Vector2("SrcOffset", m_srcOffset));
    p.add(new Float("Alpha1", m_alpha1));
    p.add(new Float("Alpha2", m_alpha2));
    p.add(new Float("FlashRate", m_flashRate));
    p.add(new Float("Slant", m_slant));
    p.add(new Vector2("Scale", m_scale));
    p.add(new Float("PotentialRate", m_potentialRate));
    m_anchor.addProperties(p);
    for (const char* plug : {"OnBoostAdded", "OnBoostActive", "OnBoostInactive", "OnBoostOn", "OnBoostFull"})
        m_script->addOutputPlug(plug, KyParamDecl());
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

void KyHUDBoostMeterEntity::onPostLoad() { m_viewport = KyHUDBoat::findViewport(this); }

void KyHUDBoostMeterEntity::onUITick(const KyParams& params) { tick(KyParams::KyAccessor(params).getFloat()); }

void KyHUDBoostMeterEntity::tick(float dt) {
    const KyBoatEntity* boat = KyHUDBoat::get(m_viewport);
    if (!boat) return;
    const float level = boat->getBoostEnergy();
    const KyBoatDriver* driver = boat->getDriver();
    // The target holds the stored boost plus the stunt's share, so the potential is a total and
    // not an extra on top of the level.
    float target = level + (driver && driver->isStuntRunning() ? driver->getStuntBoost() : 0.0f);
    target = std::min(target, kFullLevel);
    const bool active = level > 0.0f;
    // On a new boat the potential jumps straight to its target and no output fires, since the
    // remembered values belong to another boat.
    if (boat != m_lastBoat) {
        m_potential = target;
    } else {
        const float step = dt * m_potentialRate;
        // Moves by at most one step and stops at the target from either side. At rate 4 and dt 0.1
        // the step is 0.4, so 2.0 with a target of 2.3 lands on 2.3 and does not overshoot.
        m_potential = target > m_potential ? std::min(m_potential + step, target) : std::max(m_potential - step, target);
        if (level > m_lastLevel) {
            m_script->fire("OnBoostAdded");
            // Nested in the rise test, so a meter that stays full does not fire again on later
            // ticks.
            if (level == kFullLevel) m_script->fire("OnBoostFull");
        }
        if (active && !m_wasActive) m_script->fire("OnBoostActive");
        if (!active && m_wasActive) m_script->fire("OnBoostInactive");
        if (!m_wasBoosting && boat->isBoosting()) m_script->fire("OnBoostOn");
    }
    // The memory is updated after all comparisons; doing it earlier would hide every change from
    // them.
    m_lastBoat = boat;
    m_wasActive = active;
    m_wasBoosting = boat->isBoosting();
    m_lastLevel = level;
}

int32_t KyHUDBoostMeterEntity::barsFor(int32_t count, float fraction) {
    // Adding 0.99 rounds nearly any started bar up but leaves zero at zero. With 10 bars, level 4
    // of 8 gives 5.99 and so 5 bars, while level 4.1 gives about 6.1 and so 6.
    const float bars = std::trunc(float(count) * fraction + 0.99f);
    // Written as a negated test so that NaN gives 0 bars too. The next line compares as float
    // before converting, which keeps values too large for an int32_t out of the cast.
    if (!(bars > 0.0f)) return 0;
    return bars >= float(count) ? std::max(count, 0) : int32_t(bars);
}

float KyHUDBoostMeterEntity::getAlpha(const KyBoatEntity& boat) const {
    return KyHUDBoat::flashAlpha(m_alpha1, m_alpha2, m_flashRate, boat.getFullEnergyTime());
}

bool KyHUDBoostMeterEntity::buildFrame(float level, float potential, float alpha, Frame& out) const {
    out.filled = barsFor(m_barCount, level / kFullLevel);
    out.potential = barsFor(m_barCount, potential / kFullLevel);
    // The two counts overlap from bar 0, and the larger one sets how many are lit. With 10 bars,
    // level 4 and potential 6 give 5 and 8: bars 0 to 4 are filled, 5 to 7 potential, and 8 and 9
    // are empty slots if those have a source rectangle.
    const int32_t lit = std::max(out.filled, out.potential);
    const bool slots = m_emptySrcRect.width > 0.0f && m_emptySrcRect.height > 0.0f;
    const int32_t n = std::min(slots ? std::max(lit, m_barCount) : lit, KyGfxUtil::kMaxQuads);
    // The quad cap can push n below lit, hence the floor at 0.
    out.empty = std::max(n - lit, 0);
    out.vertices.clear();
    if (n <= 0) return false;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect first;
    m_anchor.apply(p.toNormalized(m_rect), first);
    const KyGfxUtil* util = KyGfxUtil::instance();
    out.transform = meterScaleAbout(first.x, first.y, m_scale.x, m_scale.y) *
                    (util ? util->getMatrix() : KyMatrix::kIdentity) * getUIScreenToClip();
    out.color = KyColor(255, 255, 255, uint8_t(std::clamp(std::lround(alpha * 255.0f), 0L, 255L)));
    out.texture = m_image.getTexture();
    out.vertices.resize(size_t(n) * 4);
    for (int32_t i = 0; i < n; ++i) {
        KyRect r;
        m_anchor.apply(p.toNormalized(meterMoved(m_rect, m_offset, i)), r);
        const KyRect& src = i < out.filled ? m_filledSrcRect : i < lit ? m_potentialSrcRect : m_emptySrcRect;
        const KyRect s = meterMoved(src, m_srcOffset, i);
        const float bars = m_barCount > 0 ? float(m_barCount) : 1.0f;
        // A bar's right shear equals the next bar's left shear, so neighbouring edges lean alike.
        // With height 20, slant 0.5 and 10 bars, bar 3 shifts its top corners by 3 and 4, and bar
        // 4 starts again at 4. The bottom corners stay put.
        const float shearLeft = r.height * m_slant * float(i) / bars;
        const float shearRight = r.height * m_slant * float(i + 1) / bars;
        Vertex* quad = out.vertices.data() + size_t(i) * 4;
        quad[0] = {r.x + shearLeft, r.y, 0.0f, s.x, s.y};
        quad[1] = {r.x, r.y + r.height, 0.0f, s.x, s.y + s.height};
        quad[2] = {r.x + r.width, r.y + r.height, 0.0f, s.x + s.width, s.y + s.height};
        quad[3] = {r.x + r.width + shearRight, r.y, 0.0f, s.x + s.width, s.y};
    }
    return true;
}

void KyHUDBoostMeterEntity::queue(const Frame& frame) const {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    const int32_t quads = int32_t(frame.vertices.size() / 4);
    // The index list is made ready before anything is queued, because the callback draws nothing
    // if it gets no indices.
    if (!sort || !util || quads <= 0 || !util->ensureQuadIndices(quads)) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyMeterCommand head{frame.transform, frame.color, frame.texture, quads};
    // Head and vertices share one allocation, so the command carries all the data it needs.
    const uint32_t bytes = uint32_t(sizeof head + frame.vertices.size() * sizeof(Vertex));
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(bytes, 16));
    if (!block) return;
    std::memcpy(block, &head, sizeof head);
    std::memcpy(block + sizeof head, frame.vertices.data(), frame.vertices.size() * sizeof(Vertex));
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate,
                                       KyDrawShaders::material(KyDrawShaders::Shader::XyzUv2d, 1), nullptr,
                                       &meterCallback, p.depth);
}

void KyHUDBoostMeterEntity::onUIDraw(const KyParams&) {
    const KyBoatEntity* boat = KyHUDBoat::get(m_viewport);
    if (!boat) return;
    if (buildFrame(boat->getBoostEnergy(), m_potential, getAlpha(*boat), m_frame)) queue(m_frame);
}

void KyHUDBoostMeterEntity::drawLayout(bool) {
    // A local frame leaves the one kept for play untouched. With 10 bars these levels give 5
    // filled and 5 potential bars.
    Frame frame;
    if (buildFrame(4.0f, kFullLevel, 1.0f, frame)) queue(frame);
}
