/*
 * Keeps a link between two script components in step on both sides: m_target here and the
 * connection list in the target component. Both connectTo and load check the entity with accepts
 * and act only while no target is set, so changing a target needs disconnect first. The destructor
 * disconnects, so the target is not left with a pointer to a dead reference.
 */
#include "KyScriptRef.h"

#include "KyEntity.h"
#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyScriptComponent.h"

KyScriptRef::KyScriptRef(const char* name, const KyTypeRecord* requiredType, KyScriptComponent* owner)
    : m_name(name ? name : ""), m_requiredType(requiredType), m_owner(owner) {}

KyScriptRef::~KyScriptRef() { disconnect(); }

KyEntity* KyScriptRef::ownerEntity() const { return m_owner ? m_owner->getOwner() : nullptr; }

// A missing required type rejects every entity instead of allowing any.
bool KyScriptRef::accepts(const KyEntity* entity) const {
    if (!entity || entity == ownerEntity()) return false;
    return m_requiredType && entity->getTypeRecord()->isA(m_requiredType);
}

bool KyScriptRef::canConnectTo(const KyEntity* entity) const { return !m_target && accepts(entity); }

void KyScriptRef::connectTo(KyScriptComponent* target) {
    if (m_target || !target || !accepts(target->getOwner())) return;
    m_target = target;
    target->addRefConnection(this);
}

void KyScriptRef::disconnect() {
    if (!m_target) return;
    KyScriptComponent* target = m_target;
    // Cleared before the call, so a nested disconnect() returns at the guard above.
    m_target = nullptr;
    target->removeRefConnection(this);
}

KyEntity* KyScriptRef::getRefEntity() const { return m_target ? m_target->getOwner() : nullptr; }

void KyScriptRef::load(const KyFastContainer& refs) {
    const KyEntity* self = ownerEntity();
    if (!self || m_target) return;
    const KyFastContainer name = refs[m_name];
    if (name.getType() != KyJsonContainer::kString) return;
    KyEntity* entity = self->findEntity(name.asCString());
    if (!accepts(entity)) return;
    if (KyScriptComponent* script = entity->getComponent<KyScriptComponent>()) {
        m_target = script;
        script->addRefConnection(this);
    }
}

void KyScriptRef::save(KyJsonContainer& refs) const {
    if (!m_target || m_captured) return;
    const KyEntity* target = m_target->getOwner();
    refs[m_name].putValue(target ? target->getLongName() : std::string());
}
