/*
 * Defines one timed point of a path and forwards its layout drawing to the parent's layout
 * component.
 */
#include "KyKeyframeEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyKeyframeEntity::kTypeRecord{"KyKeyframeEntity", &KyEntity::kTypeRecord};

KyEntity* KyKeyframeEntity::create() { return new (std::nothrow) KyKeyframeEntity(); }

KyKeyframeEntity::KyKeyframeEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) {
        // The parent is looked up on each draw rather than stored, so the preview follows a change
        // of parent.
        if (!params.draw || !getParent()) return;
        Ky3dLayoutComponent* parentLayout = getParent()->getComponent<Ky3dLayoutComponent>();
        if (parentLayout && parentLayout->drawFunction) parentLayout->drawFunction(params);
    };
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Time", m_time));
}
