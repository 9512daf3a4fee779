/*
 * Holds a child entity to a parent at a fixed offset by handing the child's motion component to
 * the parent's attach component. The script inputs, post-load and pre-release all end in attach()
 * or detach(), and both go through resolve(), which looks the two references up afresh on each
 * call. No record of the attachment is kept here; the child's motion component knows its holder.
 */
#include "KyAttachEntity.h"

#include "KyAttachComponent.h"
#include "KyBasicProperty.h"
#include "KyMathUtil.h"
#include "KyMotionComponent.h"
#include "KyRotation3dProperty.h"
#include "KyStringProperty.h"
#include "KyTransformComponent.h"

#include <new>

const KyTypeRecord KyAttachEntity::kTypeRecord{"KyAttachEntity", &KyEntity::kTypeRecord};

KyEntity* KyAttachEntity::create(const char*) { return new (std::nothrow) KyAttachEntity(); }

KyAttachEntity::KyAttachEntity() : KyScriptEntity(150) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Attach at Start", attachAtStart));
    getProperties().add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Relative Position", relativePosition));
    getProperties().add(new KyRotation3dProperty("Relative Rotation", relativeRotation));
    getProperties().add(new KyStringProperty("Node Name", nodeName));
    addInput("Attach", KyRetVal::kNone, KyParamDecl(), &KyAttachEntity::onAttach);
    addInput("Detach", KyRetVal::kNone, KyParamDecl(), &KyAttachEntity::onDetach);
    m_parent = getScript()->addRef("Parent", &KyEntity::kTypeRecord);
    m_child = getScript()->addRef("Child", &KyEntity::kTypeRecord);
}

KyRetVal KyAttachEntity::onAttach(const KyParams&) {
    attach();
    return KyRetVal::none();
}

KyRetVal KyAttachEntity::onDetach(const KyParams&) {
    detach();
    return KyRetVal::none();
}

void KyAttachEntity::onPostLoad() {
    if (attachAtStart) attach();
}

// Can run without an attachment, because detach() checks the holder first.
void KyAttachEntity::onPreRelease() { detach(); }

// The outputs may be partly written when this returns false, so use them only after true.
bool KyAttachEntity::resolve(KyEntity*& parent, KyAttachComponent*& attach, KyMotionComponent*& motion) const {
    parent = m_parent->getRefEntity();
    KyEntity* child = m_child->getRefEntity();
    if (!parent || !child) return false;
    attach = parent->getComponent<KyAttachComponent>();
    motion = child->getComponent<KyMotionComponent>();
    return attach && motion;
}

void KyAttachEntity::attach() {
    KyEntity* parent = nullptr;
    KyAttachComponent* attach = nullptr;
    KyMotionComponent* motion = nullptr;
    if (!resolve(parent, attach, motion)) return;
    KyMatrix offset = KyMathUtil::eulerAnglesToMatrix(relativeRotation);
    // Set after the rotation matrix is built, so the position stays in the parent's frame and is
    // not turned by the relative rotation.
    offset.setTranslation(relativePosition);
    attach->attach(motion, offset, nodeName.c_str());
    // Places the child at once, with zero velocities, instead of waiting for the parent's next
    // update.
    if (const KyTransformComponent* t = parent->getTransform())
        attach->update(t->getWorldTransform(), KyVector3(), KyVector3());
}

void KyAttachEntity::detach() {
    KyEntity* parent = nullptr;
    KyAttachComponent* attach = nullptr;
    KyMotionComponent* motion = nullptr;
    // Only a child this parent holds: detaching frees the child's motion
    // component, which may belong to a motion entity instead.
    if (resolve(parent, attach, motion) && motion->getActiveMotion() == parent) attach->detach(motion);
}
