/*
 * Exposes the post's height as a property and sizes the layout box from it, so updateBounds has to
 * run again whenever the height changes, as it does after loading and in setHeight.
 */
#include "KyCollisionWallEdgeEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyCollisionWallEdgeEntity::kTypeRecord{"KyCollisionWallEdgeEntity", &KyEntity::kTypeRecord};

KyEntity* KyCollisionWallEdgeEntity::create() { return new (std::nothrow) KyCollisionWallEdgeEntity(); }

KyCollisionWallEdgeEntity::KyCollisionWallEdgeEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Height", m_height));
}

void KyCollisionWallEdgeEntity::updateBounds() {
    m_layout->setLocalBounds(KyAabb(KyVector3(-1, -1, -1), KyVector3(1, 1, m_height + 1)));
}
