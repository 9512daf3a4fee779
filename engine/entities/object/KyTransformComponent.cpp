/*
 * Keeps an entity's local and world placement in step with its parent and children. A setter
 * writes one side, derives the other from the parent's stored world values, and ends in finishSet,
 * which carries the result down the tree. Loads and property changes go through rebuild, which
 * starts from the local values instead. Parent world values are read as stored and not recomputed,
 * so an ancestor has to be current before its descendants are updated.
 */
#include "KyTransformComponent.h"

#include "KyBasicProperty.h"
#include "KyEntity.h"
#include "KyMathUtil.h"
#include "KyRotation3dProperty.h"

const KyTypeRecord KyTransformComponent::kTypeRecord{"KyTransformComponent", &KyComponent::kTypeRecord};

namespace {
// Works on a copy because the inversion is done in place; it holds only for matrices without
// scale.
KyMatrix rigidInverse(const KyMatrix& m) {
    KyMatrix inv = m;
    inv.invertOrthonormal();
    return inv;
}
}  // namespace

KyTransformComponent::KyTransformComponent(KyEntity* owner) : KyComponent(owner) {
    // The position is the translation row itself; the property reads and
    // writes its X, Y and Z only, leaving the row's fourth lane alone.
    KyVector3& translation = *reinterpret_cast<KyVector3*>(&m_local.m[3][0]);
    m_properties.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Position", translation))
        ->setWatcher(this, &KyTransformComponent::onPropertyChanged);
    m_properties.add(new KyRotation3dProperty("Rotation", m_localRotation))
        ->setWatcher(this, &KyTransformComponent::onPropertyChanged);
    m_properties.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Scale", m_localScale))
        ->setWatcher(this, &KyTransformComponent::onPropertyChanged);
}

const KyTransformComponent* KyTransformComponent::parentTransform() const {
    const KyEntity* parent = getOwner() ? getOwner()->getParent() : nullptr;
    return parent ? parent->getTransform() : nullptr;
}

// Scale takes no part here: under an unrotated parent at x 10 with scale 2, a local x of 5 gives
// world x 15, not 20. Without a parent the Euler angles are copied, which avoids a round trip
// through the matrix.
void KyTransformComponent::updateWorldTransform() {
    if (const KyTransformComponent* p = parentTransform()) {
        m_world = m_local * p->m_world;
        m_worldRotation = KyMathUtil::matrixToEulerAngles(m_world);
    } else {
        m_world = m_local;
        m_worldRotation = m_localRotation;
    }
    worldChanged();
}

void KyTransformComponent::updateWorldScale() {
    const KyTransformComponent* p = parentTransform();
    m_worldScale = p ? m_localScale * p->m_worldScale : m_localScale;
    worldChanged();
}

// Solves world = local x parent world for the local side, so m_world and, for a root,
// m_worldRotation must be written first. With an unrotated parent at x 10, world x 15 gives local
// x 5.
void KyTransformComponent::updateLocalTransform() {
    if (const KyTransformComponent* p = parentTransform()) {
        m_local = m_world * rigidInverse(p->m_world);
        m_localRotation = KyMathUtil::matrixToEulerAngles(m_local);
    } else {
        m_local = m_world;
        m_localRotation = m_worldRotation;
    }
}

// Takes just the translation from the product, leaving the local rotation matrix and its Euler
// angles exactly as they were.
void KyTransformComponent::updateLocalPosition() {
    const KyTransformComponent* p = parentTransform();
    m_local.setTranslation(p ? (m_world * rigidInverse(p->m_world)).getTranslation() : m_world.getTranslation());
}

void KyTransformComponent::updateChildren(bool notify) {
    KyEntity* owner = getOwner();
    if (!owner) return;
    for (KyEntity* child : owner->getChildren()) {
        KyTransformComponent* t = child->getTransform();
        // The child's world values must be complete before the recursion below, since
        // grandchildren are computed from them.
        t->m_world = t->m_local * m_world;
        t->m_worldRotation = KyMathUtil::matrixToEulerAngles(t->m_world);
        t->m_worldScale = t->m_localScale * m_worldScale;
        t->worldChanged();
        if (notify && t->m_changeCallback) t->m_changeCallback();
        t->updateChildren(notify);
    }
}

// Descendants are updated even when notify is false; the flag only controls callbacks. This
// component's callback runs last, so it sees the whole subtree already moved.
void KyTransformComponent::finishSet(bool notify) {
    updateChildren(notify);
    if (notify && m_changeCallback) m_changeCallback();
}

void KyTransformComponent::setLocalPosition(const KyVector3& position, bool notify) {
    m_local.setTranslation(position);
    const KyTransformComponent* p = parentTransform();
    // The parent's rotation affects where the offset lands, so the full product is needed, but
    // moving leaves the world rotation unchanged and only the translation is stored.
    m_world.setTranslation(p ? (m_local * p->m_world).getTranslation() : position);
    worldChanged();
    finishSet(notify);
}

void KyTransformComponent::setLocalPositionScale(const KyVector3& position, const KyVector3& scale, bool notify) {
    m_local.setTranslation(position);
    const KyTransformComponent* p = parentTransform();
    m_world.setTranslation(p ? (m_local * p->m_world).getTranslation() : position);
    m_localScale = scale;
    updateWorldScale();  // counts the translation's change too
    finishSet(notify);
}

void KyTransformComponent::setLocalScale(const KyVector3& scale, bool notify) {
    m_localScale = scale;
    updateWorldScale();
    finishSet(notify);
}

void KyTransformComponent::setWorldPosition(const KyVector3& position, bool notify) {
    m_world.setTranslation(position);
    worldChanged();
    updateLocalPosition();
    finishSet(notify);
}

void KyTransformComponent::setWorldTransform(const KyMatrix& transform, bool notify) {
    m_world = transform;
    // The angles are derived from the matrix here, while setWorldPositionRotation keeps the
    // caller's angles as given.
    m_worldRotation = KyMathUtil::matrixToEulerAngles(transform);
    worldChanged();
    updateLocalTransform();
    finishSet(notify);
}

void KyTransformComponent::setWorldPositionRotation(const KyVector3& position, const KyVector3& rotation,
                                                    bool notify) {
    m_worldRotation = rotation;
    m_world.setEulerAngles(rotation);
    m_world.setTranslation(position);
    worldChanged();
    updateLocalTransform();
    finishSet(notify);
}

// The "Position" property writes straight into m_local, so the translation is saved before the
// rotation is rebuilt and put back afterwards. The own world values come next, because
// updateChildren multiplies by them.
void KyTransformComponent::rebuild() {
    const KyVector3 translation = m_local.getTranslation();
    m_local.setEulerAngles(m_localRotation);
    m_local.setTranslation(translation);
    updateWorldTransform();
    updateWorldScale();
    updateChildren(true);
}

// The callback follows the rebuild so that it reads world values matching the changed property.
void KyTransformComponent::onPropertyChanged() {
    rebuild();
    if (m_changeCallback) m_changeCallback();
}
