/*
 * Builds a container entity from script, motion and layout components; each motion update copies
 * the motion component's transform onto the entity's own.
 */
#include "KyTransformSceneEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyMotionComponent.h"
#include "KyScriptComponent.h"

#include <new>

const KyTypeRecord KyTransformSceneEntity::kTypeRecord{"KyTransformSceneEntity", &KyEntity::kTypeRecord};

// Null covers only the entity's own allocation; the components use plain new, which throws.
KyEntity* KyTransformSceneEntity::create() { return new (std::nothrow) KyTransformSceneEntity(); }

KyTransformSceneEntity::KyTransformSceneEntity() : KyEntity(kFlagContainer) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_motion = addComponent(new KyMotionComponent(this, this));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
}

void KyTransformSceneEntity::onMotionUpdate() { getTransform()->setWorldTransform(m_motion->transform, true); }
