#include "KySlalomGateEntity.h"

#include "KyBasicProperty.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

#include <new>

const KyTypeRecord KySlalomGateEntity::kTypeRecord{"KySlalomGateEntity", &KyEntity::kTypeRecord};

KyEntity* KySlalomGateEntity::create(const char*) { return new (std::nothrow) KySlalomGateEntity(); }

KySlalomGateEntity::KySlalomGateEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Is Left Hand Gate", m_leftHand));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Gate Lookahead", m_lookahead));
    m_next = m_script->addRef("NextGate", &KySlalomGateEntity::kTypeRecord);
}

void KySlalomGateEntity::onPostLoad() {
    KyVector3 forward = getTransform()->getWorldTransform().getRow(1);
    forward.z = 0.0f;
    if (forward.lengthSquared() > 0.0f) m_forward = forward.normalized();
    m_active = false;
    if (KyTrackManager* track = KyTrackManager::instance()) track->addSlalomGate(this);
}

void KySlalomGateEntity::onPreRelease() { m_active = false; }

KySlalomGateEntity* KySlalomGateEntity::getNextGateEntity() const {
    return m_next->getRefEntity<KySlalomGateEntity>();
}

KySlalomGateIF* KySlalomGateEntity::getNextGate() const { return getNextGateEntity(); }

KyVector3 KySlalomGateEntity::getPosition() const { return getTransform()->getWorldPosition(); }
