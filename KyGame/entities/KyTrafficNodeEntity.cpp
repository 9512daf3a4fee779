/*
 * Builds a bare entity whose only addition is a layout component, with no properties.
 */
#include "KyTrafficNodeEntity.h"

#include "Ky3dLayoutComponent.h"

const KyTypeRecord KyTrafficNodeEntity::kTypeRecord{"KyTrafficNodeEntity", &KyEntity::kTypeRecord};

KyTrafficNodeEntity::KyTrafficNodeEntity() : KyEntity(0) { m_layout = addComponent(new Ky3dLayoutComponent(this)); }
