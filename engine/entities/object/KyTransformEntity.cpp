/*
 * Assembles an entity from script, motion, attachment and layout components, and copies the motion
 * component's results into the entity's transform and attachment on each motion update.
 */
#include "KyTransformEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyMotionComponent.h"
#include "KyOffsetAttachComponent.h"
#include "KyScriptComponent.h"

#include <new>

const KyTypeRecord KyTransformEntity::kTypeRecord{"KyTransformEntity", &KyEntity::kTypeRecord};

KyEntity* KyTransformEntity::create() { return new (std::nothrow) KyTransformEntity(); }

KyTransformEntity::KyTransformEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_motion = addComponent(new KyMotionComponent(this, this));
    m_attach = addComponent(new KyOffsetAttachComponent(this));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
}

void KyTransformEntity::onMotionUpdate() {
    // Passing false still moves the descendants and derives the local transform, but runs no
    // change callbacks.
    getTransform()->setWorldTransform(m_motion->transform, false);
    m_attach->update(m_motion->transform, m_motion->linearVelocity, m_motion->angularVelocity);
}
