/*
 * Draws one outline around the rectangles found below this entity. Each draw walks the children
 * afresh, converts and anchors their rectangles into a fixed-size record on the stack, and hands
 * that to the drawing utility in a single call. The event and the layout component both lead to
 * draw, so the editor's view shows the same picture.
 */
#include "KyUIBoxOutlineEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyUIBoxOutlineRectEntity.h"
#include "KyUIDrawParams.h"

namespace {
// A rectangle must exceed this in both width and height to be collected, which also drops negative
// sizes.
constexpr float kKyBoxOutlineEpsilon = 1.1920929e-7f;
}  // namespace

const KyTypeRecord KyUIBoxOutlineEntity::kTypeRecord{"KyUIBoxOutlineEntity", &KyEntity::kTypeRecord};

KyUIBoxOutlineEntity::KyUIBoxOutlineEntity() : KyEntity(kFlagContainer) {
    KyProperties& p = getProperties();
    m_inside.addProperty(p, "Inside Image");
    m_outside.addProperty(p, "Outside Image");
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Outline Color", m_outlineColor));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Fill Color", m_fillColor));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Thickness", m_thickness));
    m_anchor.addProperties(p);
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(); });
    addComponent(new Ky2dLayoutComponent(this, [this](bool) { draw(); }));
}

void KyUIBoxOutlineEntity::collectRects(const KyEntity* node, KyUIBoxOutlineRects& out) const {
    for (const KyEntity* child : node->getChildren()) {
        // Compares the exact type record, which is what makes the static cast valid.
        if (child->getTypeRecord() == &KyUIBoxOutlineRectEntity::kTypeRecord) {
            KyRect rect;
            m_anchor.apply(static_cast<const KyUIBoxOutlineRectEntity*>(child)->getNormalizedRect(), rect);
            if (rect.width > kKyBoxOutlineEpsilon && rect.height > kKyBoxOutlineEpsilon && !out.add(rect)) return;
        }
        // Descends even when the child's own rectangle was empty, as its children may still count.
        collectRects(child, out);
        // A deeper level may have filled the record; without this check the walk would go on
        // through the siblings for nothing.
        if (out.count >= KyUIBoxOutlineRects::kMaxRects) return;
    }
}

void KyUIBoxOutlineEntity::draw() {
    KyTexture* inside = m_inside.getTexture();
    KyTexture* outside = m_outside.getTexture();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!inside || !outside || !util) return;
    KyUIBoxOutlineRects rects;
    collectRects(this, rects);
    if (rects.count <= 0) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Authoring pixels become normalised units per axis, so the border looks equally thick both
    // ways: at scale 1 and 1280 x 720, 8 pixels give 0.00625 by 0.0111.
    const KyVector2 thickness(m_thickness * p.scaleX / p.authoringWidth, m_thickness * p.scaleY / p.authoringHeight);
    // Must be matched by the pop below, so no return may come between them.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawOutlinedBoxes(p.depth, inside, outside, m_outlineColor, m_fillColor, thickness, rects.rects, rects.count,
                            KyVector2(p.authoringWidth, p.authoringHeight));
    util->popMatrix();
}
