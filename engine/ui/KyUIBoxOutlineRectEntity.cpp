/*
 * Keeps a rectangle in authoring pixels and converts it on request through the entity's current
 * draw parameters. Nothing is cached, so the outline that collects it and the editor's selection
 * both follow later changes to the property.
 */
#include "KyUIBoxOutlineRectEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyUIDrawParams.h"

const KyTypeRecord KyUIBoxOutlineRectEntity::kTypeRecord{"KyUIBoxOutlineRectEntity", &KyEntity::kTypeRecord};

KyUIBoxOutlineRectEntity::KyUIBoxOutlineRectEntity() : KyEntity(0) {
    getProperties().add(new KyBasicProperty<KyRect, KyProperty::kRect>("Rect", m_rect));
    addComponent(new Ky2dLayoutComponent(this, [this](bool selected) { drawLayout(selected); }));
}

KyRect KyUIBoxOutlineRectEntity::getNormalizedRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    return p.toNormalized(m_rect);
}

void KyUIBoxOutlineRectEntity::drawLayout(bool selected) {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    drawSelectedUIRect(this, selected, p.toNormalized(m_rect));
}
