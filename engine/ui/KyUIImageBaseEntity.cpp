#include "KyUIImageBaseEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

#include <cstring>

namespace {
// round(a) (halves away from zero) clamped to 0..255, NaN giving 0, without
// the library call or the clamp: below a half, negative and NaN give 0, from
// 254.5 up 255, and between them the whole part and the rest are exact.
uint8_t kyUIImageAlphaByte(float a) {
    if (!(a >= 0.5f)) return 0;
    if (a >= 254.5f) return 255;
    const int32_t whole = int32_t(a);
    return uint8_t(whole + (a - float(whole) >= 0.5f ? 1 : 0));
}

// `current` times the UI's screen-to-clip matrix. The pictures of a screen
// draw under one matrix, so the last product is kept (main thread only).
const KyMatrix& kyUIImageToClip(const KyMatrix& current) {
    static KyMatrix lastCurrent = KyMatrix::kIdentity;
    static KyMatrix lastProduct = KyMatrix::kIdentity * getUIScreenToClip();
    if (std::memcmp(&lastCurrent, &current, sizeof(KyMatrix)) != 0) {
        lastCurrent = current;
        lastProduct = current * getUIScreenToClip();
    }
    return lastProduct;
}
}  // namespace

const KyTypeRecord KyUIImageBaseEntity::kTypeRecord{"KyUIImageBaseEntity", &KyEntity::kTypeRecord};

KyUIImageBaseEntity::KyUIImageBaseEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    addComponent(new Ky2dLayoutComponent(this, [this](bool selected) { drawLayout(selected); }));
    m_transition = addComponent(new KyTransitionComponent(this));
    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", m_color));
    p.add(new Float("X", m_rect.x));
    p.add(new Float("Y", m_rect.y));
    p.add(new Float("Width", m_rect.width));
    p.add(new Float("Height", m_rect.height));
    p.add(new Float("SrcX", m_srcX));
    p.add(new Float("SrcY", m_srcY));
    p.add(new Float("SrcWidth", m_srcWidth));
    p.add(new Float("SrcHeight", m_srcHeight));
    p.add(new KyAngleProperty("Rotation", m_rotation));
    p.add(new Bool("FlipX", m_flipX));
    p.add(new Bool("FlipY", m_flipY));
    m_anchor.addProperties(p);
    KyUIPlugs::addShowHideAlpha(*m_script, m_visible, m_alpha);
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

void KyUIImageBaseEntity::onUITick(const KyParams& params) {
    if (m_transition->isSettled()) return;
    KyParams::KyAccessor in(params);
    m_transition->tick(in.getFloat());
}

void KyUIImageBaseEntity::onUIDraw(const KyParams&) {
    if (m_visible) drawImage(m_transition->getAlpha());
}

void KyUIImageBaseEntity::drawLayout(bool) { drawImage(1.0f); }

KyRect KyUIImageBaseEntity::getDrawRect(KyUIDrawParams& p) const {
    getUIDrawParams(this, p);
    KyRect rect;
    m_anchor.apply(p.toNormalized(m_rect), rect);
    return rect;
}

KyRect KyUIImageBaseEntity::getDrawSource() const {
    KyRect source(m_srcX, m_srcY, m_srcWidth, m_srcHeight);
    if (m_flipX) {
        source.x += source.width;
        source.width = -source.width;
    }
    if (m_flipY) {
        source.y += source.height;
        source.height = -source.height;
    }
    return source;
}

KyColor KyUIImageBaseEntity::getDrawColor(float alpha) const {
    KyColor color = m_color;
    color.a = kyUIImageAlphaByte(float(m_color.a) * alpha * m_alpha);
    return color;
}

inline const KyColor& KyUIImageBaseEntity::drawColor(float alpha) {
    // Bits, not values, for the alphas: NaN must give what it gives afresh.
    if (!m_drawColorValid || std::memcmp(&m_drawColorFrom, &m_color, sizeof(KyColor)) != 0 ||
        std::memcmp(&m_drawColorAlpha, &alpha, sizeof(float)) != 0 ||
        std::memcmp(&m_drawColorOwnAlpha, &m_alpha, sizeof(float)) != 0) {
        m_drawColor = getDrawColor(alpha);
        m_drawColorFrom = m_color;
        m_drawColorAlpha = alpha;
        m_drawColorOwnAlpha = m_alpha;
        m_drawColorValid = true;
    }
    return m_drawColor;
}

void KyUIImageBaseEntity::getImageDraw(float alpha, KyImageDraw& out) const {
    KyUIDrawParams p;
    out.rect = getDrawRect(p);
    out.depth = p.depth;
    const KyGfxUtil* util = KyGfxUtil::instance();
    const KyMatrix& current = util ? util->getMatrix() : KyMatrix::kIdentity;
    if (m_rotation == 0.0f) {
        out.matrix = current;  // the rotation below is the identity then
    } else {
        // Turned in a space of square pixels, so the picture does not shear.
        const KyMatrix rotation = getUIRotationAbout(out.rect, p.authoringWidth / p.authoringHeight, m_rotation);
        out.matrix = rotation * current;
    }
    out.source = getDrawSource();
    out.color = getDrawColor(alpha);
}

void KyUIImageBaseEntity::drawImage(float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    // getImageDraw's draw, without copying the matrix: most pictures are not
    // turned, and all of those under one matrix share its clip-space product.
    m_drawRect.update(this, m_rect, m_anchor);
    const KyRect& rect = m_drawRect.getRect();
    const KyUIDrawParams& p = m_drawRect.getParams();
    const KyMatrix& current = util->getMatrix();
    if (m_rotation == 0.0f) {
        util->pushMatrix(kyUIImageToClip(current));
    } else {
        const KyMatrix rotation = getUIRotationAbout(rect, p.authoringWidth / p.authoringHeight, m_rotation);
        util->pushMatrix((rotation * current) * getUIScreenToClip());
    }
    const KyColor& color = drawColor(alpha);
    if (KyTexture* texture = getTexture())
        util->drawTexture2d(p.depth, texture, color, rect, getDrawSource(),
                            uint32_t(KyGfxSortTranslucencyType::UiModulate));
    else
        util->drawFilledRectangle2d(p.depth, color, rect);
    util->popMatrix();
}
