/*
 * Draws a vertical strip of swatches that repeats without end, and lets a finger or the pad choose
 * one. Touch events only record state; the tick turns that state into a drag, a new selection and
 * a damped m_rotation, which drawing then reads. Rotation is in layout units and is never wrapped:
 * swatch k is in the middle when rotation equals k times the spacing, plus or minus whole turns.
 * Drawing has two stages: draw copies a snapshot of the visible swatches into sort command data,
 * and drawCallback renders from that copy alone.
 */
#include "KyWheelEntity.h"

#include "KyBasicProperty.h"
#include "KyDrawGeometry.h"
#include "KyDrawShaders.h"
#include "KyGameUtil.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyTransitionComponent.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"

#include <cmath>
#include <cstring>

namespace {
// All four edges count as inside, so an empty rectangle still contains its own corner point.
bool wheelContains(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Rounds half away from zero into an int32, 0 for what does not fit.
int32_t wheelRound(float v) {
    const float r = std::round(v);
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0 and
    // never reaches the cast.
    if (!(r > -2147483520.0f && r < 2147483520.0f)) return 0;
    return int32_t(r);
}

// Rounds to nearest and clamps to 0..255: 255 at opacity 0.5 gives floor(128.0) = 128. NaN fails
// both comparisons and becomes 0.
uint8_t wheelScaledAlpha(uint8_t a, float alpha) {
    const float v = std::floor(float(a) * alpha + 0.5f);
    return v >= 255.0f ? uint8_t(255) : v > 0.0f ? uint8_t(v) : uint8_t(0);
}
}  // namespace

const KyTypeRecord KyWheelEntity::kTypeRecord{"KyWheelEntity", &KyEntity::kTypeRecord};

KyWheelEntity::Hooks& KyWheelEntity::hooks() {
    static Hooks h{KyHook<void(int32_t)>("KyWheelEntity.playUISound", &KyGameUtil::playUISfx)};
    return h;
}

KyWheelEntity::KyWheelEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_transition = addComponent(new KyTransitionComponent(this));

    KyProperties& p = getProperties();
    m_anchor.addProperties(p);
    p.add(new Rect("Clip Rect", m_clipRect));
    p.add(new Rect("Touch Rect", m_touchRect));
    p.add(new Rect("Swatch Rect", m_swatchRect));
    m_swatchMask.addProperty(p, "Swatch Mask");
    p.add(new Float("Swatch Spacing", m_swatchSpacing));
    p.add(new Float("Rotation Lag", m_rotationLag));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Play Nav Sfx", m_playNavSfx));

    m_script->addInputPlug("SetFocus", KyParamDecl(), [this](const KyParams&) {
        setFocus();
        return KyRetVal::none();
    });
    // fireNavigation and setFocus fire these outputs by name, so the strings must match theirs.
    for (const char* output : {"NavLeft", "NavRight", "OnFocus"}) m_script->addOutputPlug(output, KyParamDecl());

    getEventMap().registerHandler("OnUITick",
                                  [this](const KyParams& params) { onUITick(KyParams::KyAccessor(params).getFloat()); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The accessor hands out arguments in sequence, so index and kind are read into locals
        // first; reading them inside the call would leave their order to the compiler.
        const int32_t index = in.getInt();
        const int32_t kind = in.getInt();
        onUITouch(index, kind, in.getVector2());
    });
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        const int32_t channel = in.getInt();
        onUIGamePad(channel, in.getBool());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(m_transition->getAlpha()); });
}

// Focus moves before OnFocus fires, so a script reacting to it already finds the wheel focused.
// Reached from both the SetFocus plug and a touch that starts a drag.
void KyWheelEntity::setFocus() {
    if (KyUI* ui = KyUI::instance()) ui->setFocus(this);
    m_script->fire("OnFocus");
}

void KyWheelEntity::fireNavigation(const char* output) {
    m_script->fire(output);
    if (!m_playNavSfx) return;
    const KyScriptPlug* plug = m_script->getPlug(output);
    // The output fires regardless, but the sound plays only when something is connected to it, so
    // a dead end stays silent.
    if (plug && plug->getConnectionCount() > 0) hooks().playUISound(0);
}

int32_t KyWheelEntity::wrapIndex(int32_t n) {
    const int32_t count = getSwatchCount();
    if (count < 1) return 0;
    // The remainder keeps the sign of n; one more turn brings it into range.
    const int32_t r = n % count;
    // With 5 swatches, n = -2 leaves remainder -2 and returns 3.
    return r < 0 ? r + count : r;
}

// Nearest slot to an offset, not yet wrapped: offset 130 at spacing 50 is 2.6, so slot 3. Callers
// pass the result to wrapIndex to get a swatch.
int32_t KyWheelEntity::slotOf(float offset) const {
    return m_swatchSpacing > 0.0f ? wheelRound(offset / m_swatchSpacing) : 0;
}

KyRect KyWheelEntity::toScreen(const KyRect& local) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    m_anchor.apply(p.toNormalized(local), out);
    return out;
}

// Returns the next rotation without storing it. With no lag the target is reached at once and the
// velocity is cleared, so a release adds no look-ahead.
float KyWheelEntity::damp(float target, float dt) {
    if (!(m_rotationLag > 0.0f)) {
        m_rotationVelocity = 0.0f;
        return target;
    }
    return criticallyDampedStep(m_rotation, target, m_rotationVelocity, m_rotationLag, dt);
}

bool KyWheelEntity::buildFrame(float alpha, Frame& out) {
    out.swatches.clear();
    out.head.count = 0;
    if (!(m_swatchSpacing > 0.0f) || getSwatchCount() < 1) return false;
    // Half the swatches that fit the clip's height, each side of the middle.
    const float fit = std::trunc(m_clipRect.height / m_swatchSpacing);
    // The clamp keeps the float within what the cast can hold, and NaN gives 0. Height 300 at
    // spacing 50 fits 6, so n = 3 and seven swatches are built, the extra one covering the strip
    // while it is between slots.
    const int32_t n = fit == fit ? int32_t(std::fmax(std::fmin(fit, 1.0e6f), -1.0e6f)) / 2 : 0;
    if (2 * n + 1 <= 0) return false;
    const int32_t u = slotOf(m_rotation);
    const KyGfxUtil* util = KyGfxUtil::instance();
    out.head.screen = util ? util->getMatrix() : KyMatrix::kIdentity;
    out.head.toClip = out.head.screen * getUIScreenToClip();
    out.head.clip = toScreen(m_clipRect);
    out.head.mask = m_swatchMask.getTexture();
    out.swatches.reserve(size_t(2 * n + 1));
    for (int32_t i = -n; i <= n; ++i) {
        const int32_t k = wrapIndex(u - i);
        KyRect r = m_swatchRect;
        // Index falls as i rises, so higher swatches sit further up. At rotation 130 and spacing
        // 50, u is 3: i = 0 puts swatch 3 at -20 and i = 1 puts swatch 2 at +30.
        r.y += float(i - u) * m_swatchSpacing + m_rotation;
        Swatch s;
        s.rect = toScreen(r);
        getSwatchColor(s.color, k);
        s.color.a = wheelScaledAlpha(s.color.a, alpha);
        s.texture = getSwatchTexture(k);
        out.swatches.push_back(s);
    }
    out.head.count = int32_t(out.swatches.size());
    return true;
}

void KyWheelEntity::draw(float alpha) {
    Frame frame;
    if (!buildFrame(alpha, frame)) return;
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    const uint32_t bytes = uint32_t(sizeof(DrawHead) + frame.swatches.size() * sizeof(Swatch));
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(bytes, 16));
    if (!block) return;
    // The frame is a local, so its contents are copied into the command's block, head first and
    // swatches straight after, as drawCallback expects. Both structs must stay trivially copyable
    // for this.
    std::memcpy(block, &frame.head, sizeof(DrawHead));
    std::memcpy(block + sizeof(DrawHead), frame.swatches.data(), frame.swatches.size() * sizeof(Swatch));
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyDrawShaders::Shader shader =
        frame.head.mask ? KyDrawShaders::Shader::XyzUvMask2d : KyDrawShaders::Shader::XyzUv2d;
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate, KyDrawShaders::material(shader, 1),
                                       nullptr, &drawCallback, p.depth);
}

void KyWheelEntity::drawLayout(bool) { draw(1.0f); }

void KyWheelEntity::drawCallback(void* data) {
    DrawHead head;
    std::memcpy(&head, data, sizeof head);
    KyGfx* gfx = KyGfx::instance();
    if (!gfx || head.count <= 0) return;
    const KyMatrix& m = head.screen;
    // Only the matrix's scale and translation are used, since a scissor rectangle cannot be
    // rotated.
    const KyRect scissor(head.clip.x * m.m[0][0] + m.m[3][0], head.clip.y * m.m[1][1] + m.m[3][1],
                         head.clip.width * m.m[0][0], head.clip.height * m.m[1][1]);
    gfx->setScissorRect(&scissor);
    const KyDrawShaders::Shader shader =
        head.mask ? KyDrawShaders::Shader::XyzUvMask2d : KyDrawShaders::Shader::XyzUv2d;
    const uint8_t* at = static_cast<const uint8_t*>(data) + sizeof head;
    for (int32_t i = 0; i < head.count; ++i, at += sizeof(Swatch)) {
        Swatch s;
        std::memcpy(&s, at, sizeof s);
        KyDrawShaders::set2dConstants(shader, head.toClip, s.color);
        KyDrawShaders::set2dTextures(shader, s.texture, head.mask);
        const KyRect& r = s.rect;
        const KyDrawXyzUv v[4] = {{r.x, r.y, 0.0f, 0.0f, 0.0f},
                                  {r.x, r.y + r.height, 0.0f, 0.0f, 1.0f},
                                  {r.x + r.width, r.y, 0.0f, 1.0f, 0.0f},
                                  {r.x + r.width, r.y + r.height, 0.0f, 1.0f, 1.0f}};
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, v);
    }
    // Lifts the scissor so that later draws are not cut to this wheel's clip.
    gfx->setScissorRect(nullptr);
}

void KyWheelEntity::onUITouch(int32_t index, int32_t kind, const KyVector2& at) {
    if (index != 0) return;
    KyVector2 point;
    m_anchor.unapplyToPoint(at, point);
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Undoes toScreen, anchor first and then layout. With authoring width 1920, position 100 and
    // scale 2, x = 0.5 becomes (960 - 100) / 2 = 430. A zero scale gives 0 instead of dividing.
    const KyVector2 local(p.scaleX != 0.0f ? (p.authoringWidth * point.x - p.positionX) / p.scaleX : 0.0f,
                          p.scaleY != 0.0f ? (p.authoringHeight * point.y - p.positionY) / p.scaleY : 0.0f);
    if (kind == 0) {
        // A second press before the tick has handled the release is dropped, so the first press
        // keeps its point.
        if (m_touchHeld) return;
        m_touchDownPending = true;
        m_touchHeld = true;
        m_touchPoint = local;
    } else if (kind == 1) {
        m_touchReleased = true;
    } else if (kind == 2) {
        m_touchPoint = local;
    }
}

void KyWheelEntity::onUITick(float dt) {
    m_transition->tick(dt);
    const int32_t count = getSwatchCount();
    if (count >= 1 && m_swatchSpacing > 0.0f) {
        // Only a press inside the touch rectangle starts a drag; after that the finger may leave
        // it.
        if (m_touchDownPending && wheelContains(m_touchRect, m_touchPoint)) {
            m_touchDownPoint = m_touchPoint;
            m_rotationAtTouchDown = m_rotation;
            setFocus();
            m_dragging = 1;
        }
        if (m_dragging) {
            float r = m_rotation;
            if (m_touchHeld && !m_touchReleased) {
                // Measured from the rotation at touch-down, so the strip follows the finger's
                // total travel without jumping when grabbed.
                m_rotation = damp(m_rotationAtTouchDown + (m_touchPoint.y - m_touchDownPoint.y), dt);
                r = m_rotation;
            } else {
                // Released: the selection jumps ahead, the strip settles there.
                m_dragging = 0;
                // Only the selection uses the look-ahead. m_rotation stays put this tick and
                // settles from the next one, through the branch below.
                r = m_rotation + kReleaseLookAhead * m_rotationVelocity;
            }
            const int32_t k = wrapIndex(slotOf(r));
            if (k != getSelectedIndex()) setSelectedIndex(k);
        } else {
            // The selected swatch's nearest place round the wrap.
            const float whole = float(count) * m_swatchSpacing;
            // Shifting by half a turn before taking the fraction yields the shortest way round.
            // With 10 swatches at spacing 50, rotation 480 and swatch 0 selected, c is -0.46, its
            // fraction 0.54, and the target 480 + 270 - 250 = 500, a step of 20 forward rather
            // than 480 back.
            const float c = (float(getSelectedIndex()) * m_swatchSpacing - m_rotation + whole * 0.5f) / whole;
            m_rotation = damp(m_rotation + (c - std::floor(c)) * whole - whole * 0.5f, dt);
        }
    }
    // Cleared even when the press missed or the wheel is empty, so a stale press cannot start a
    // drag later.
    m_touchDownPending = false;
    if (m_touchReleased) {
        m_touchHeld = false;
        m_touchReleased = false;
    }
}

void KyWheelEntity::onUIGamePad(int32_t channel, bool pressed) {
    const KyUI* ui = KyUI::instance();
    // Presses count only while the wheel has focus. They change the selection alone; the tick then
    // turns the strip to it.
    if (!pressed || !ui || !ui->hasFocus(this)) return;
    const int32_t count = getSwatchCount();
    if (count < 1 || !(m_swatchSpacing > 0.0f)) return;
    switch (channel) {
    case 0:
        setSelectedIndex((getSelectedIndex() + 1) % count);
        hooks().playUISound(0);
        break;
    case 1:
        // Adding count - 1 steps back without a negative remainder: from 0 of 5, (0 + 4) % 5 = 4.
        setSelectedIndex((getSelectedIndex() + count - 1) % count);
        hooks().playUISound(0);
        break;
    case 2: fireNavigation("NavLeft"); break;
    case 3: fireNavigation("NavRight"); break;
    default: break;
    }
}
