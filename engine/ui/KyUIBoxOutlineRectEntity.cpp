#include "KyUIBoxOutlineRectEntity.h"

#include "KyBasicProperty.h"
#include "KyGfxUtil.h"
#include "KyUIDrawParams.h"

const KyTypeRecord KyUIBoxOutlineRectEntity::kTypeRecord{"KyUIBoxOutlineRectEntity", &KyEntity::kTypeRecord};

KyUIBoxOutlineRectEntity::KyUIBoxOutlineRectEntity() : KyEntity(0) {
    getProperties().add(new KyBasicProperty<KyRect, KyProperty::kRect>("Rect", m_rect));
}

KyRect KyUIBoxOutlineRectEntity::getNormalizedRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    return p.toNormalized(m_rect);
}

void KyUIBoxOutlineRectEntity::drawLayout(bool selected) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!selected || !util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawRectangleOutline2d(p.depth, KyColor(255, 255, 255, 255), p.toNormalized(m_rect));
    util->popMatrix();
}
