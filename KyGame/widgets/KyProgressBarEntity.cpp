/*
 * Keeps the latest progress value from an event and draws a filled rectangle of matching width
 * whenever the UI is drawn. Layout drawing uses the same path with a fixed fraction, so the stored
 * progress plays no part there.
 */
#include "KyProgressBarEntity.h"

#include "KyBasicProperty.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyUIDrawParams.h"

const KyTypeRecord KyProgressBarEntity::kTypeRecord{"KyProgressBarEntity", &KyEntity::kTypeRecord};

KyProgressBarEntity::KyProgressBarEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Rect", m_rect));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", m_color));
    m_anchor.addProperties(p);
    getEventMap().registerHandler("OnProgressUpdate", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        m_progress = in.verifyNextType(KyParams::kFloat) ? in.getFloat() : 0.0f;
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { drawBar(m_progress, 1.0f); });
}

// Maps the box from authoring units to screen fractions, scales just the width by the progress,
// then applies the anchor. With position 0, scale 1 and an authoring width of 1000, a box at x
// 100, 400 wide, at progress 0.5 gives x 0.1 and width 0.2.
KyRect KyProgressBarEntity::getBarRect(float progress) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyRect mapped((p.positionX + p.scaleX * m_rect.x) * p.invAuthoringWidth,
                        (p.positionY + p.scaleY * m_rect.y) * p.invAuthoringHeight,
                        p.scaleX * m_rect.width * p.invAuthoringWidth * progress,
                        p.scaleY * m_rect.height * p.invAuthoringHeight);
    KyRect out;
    m_anchor.apply(mapped, out);
    return out;
}

void KyProgressBarEntity::drawBar(float progress, float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyColor color = m_color;
    // Adding 0.5 rounds to nearest: 101 at alpha 0.5 gives 51. The limits come before the cast
    // because converting an out-of-range float to uint8_t is undefined.
    const float a = float(m_color.a) * alpha + 0.5f;
    color.a = a >= 255.0f ? uint8_t(255) : a > 0.0f ? uint8_t(a) : uint8_t(0);
    // Each push needs its pop, or later drawing would inherit this transform.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawFilledRectangle2d(p.depth, color, getBarRect(progress));
    util->popMatrix();
}

void KyProgressBarEntity::drawLayout(bool selected) {
    if (selected)
        if (KyGfxUtil* util = KyGfxUtil::instance()) {
            KyUIDrawParams p;
            getUIDrawParams(this, p);
            util->pushMatrix(util->getMatrix() * getUIScreenToClip());
            util->drawRectangleOutline2d(p.depth, m_color, p.toNormalized(m_rect));
            util->popMatrix();
        }
    drawBar(0.5f, 1.0f);
}
