/*
 * Draws one line between two anchored points, either on the UI draw event or when the layout
 * component asks. Both ways run draw(), which takes the ends from getDrawPoints and the depth from
 * the entity's draw parameters.
 */
#include "KyUILineEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyUIDrawParams.h"

const KyTypeRecord KyUILineEntity::kTypeRecord{"KyUILineEntity", &KyEntity::kTypeRecord};

KyUILineEntity::KyUILineEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Point 0", m_point0));
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Point 1", m_point1));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", m_color));
    m_anchor.addProperties(p);
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(); });
    addComponent(new Ky2dLayoutComponent(this, [this](bool) { draw(); }));
}

void KyUILineEntity::getDrawPoints(KyVector2& a, KyVector2& b) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    auto normalise = [&p](const KyVector2& v) {
        // With position 100, scale 2 and x 270, a width of 1280 gives 640 / 1280 = 0.5.
        return KyVector2((p.positionX + p.scaleX * v.x) / p.authoringWidth,
                         (p.positionY + p.scaleY * v.y) / p.authoringHeight);
    };
    m_anchor.applyToPoint(normalise(m_point0), a);
    m_anchor.applyToPoint(normalise(m_point1), b);
}

void KyUILineEntity::draw() {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyVector2 a, b;
    getDrawPoints(a, b);
    // The ends are in normalised UI space, so the screen-to-clip matrix is combined with the
    // current one for this line; popMatrix must follow.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawLine2d(p.depth, m_color, a, b);
    util->popMatrix();
}
