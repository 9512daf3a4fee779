#include "KyUIImageBaseEntity.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// std::round (halves away from zero) without the library call every image
// makes each frame. Past 2^23 a float is whole already; NaN passes through.
float kyUIImageRound(float v) {
    if (!(std::fabs(v) < 8388608.0f)) return v;
    const float whole = float(int32_t(v));
    const float rest = v - whole;  // exact in this range
    return rest >= 0.5f ? whole + 1.0f : rest <= -0.5f ? whole - 1.0f : whole;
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
    m_transition = addComponent(new KyTransitionComponent(this));
    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", m_color));
    p.add(new Float("X", m_x));
    p.add(new Float("Y", m_y));
    p.add(new Float("Width", m_width));
    p.add(new Float("Height", m_height));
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
    m_anchor.apply(p.toNormalized(KyRect(m_x, m_y, m_width, m_height)), rect);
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
    const float a = kyUIImageRound(float(m_color.a) * alpha * m_alpha);
    color.a = uint8_t(std::clamp(std::isnan(a) ? 0.0f : a, 0.0f, 255.0f));
    return color;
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
    KyUIDrawParams p;
    const KyRect rect = getDrawRect(p);
    const KyMatrix& current = util->getMatrix();
    if (m_rotation == 0.0f) {
        util->pushMatrix(kyUIImageToClip(current));
    } else {
        const KyMatrix rotation = getUIRotationAbout(rect, p.authoringWidth / p.authoringHeight, m_rotation);
        util->pushMatrix((rotation * current) * getUIScreenToClip());
    }
    const KyColor color = getDrawColor(alpha);
    if (KyTexture* texture = getTexture())
        util->drawTexture2d(p.depth, texture, color, rect, getDrawSource(),
                            uint32_t(KyGfxSortTranslucencyType::UiModulate));
    else
        util->drawFilledRectangle2d(p.depth, color, rect);
    util->popMatrix();
}
