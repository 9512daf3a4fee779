/*
 * Connects an entity's draw callbacks, flags and world box to the draw manager's tree: show
 * registers the component and the manager fills in m_leaf, updateVisibility stores a new box and
 * has the leaf moved, and hide undoes the registration.
 */
#include "Ky3dDrawComponent.h"

#include "Ky3dDrawManager.h"
#include "KyBasicProperty.h"

const KyTypeRecord Ky3dDrawComponent::kTypeRecord{"Ky3dDrawComponent", &KyComponent::kTypeRecord};

Ky3dDrawComponent::Ky3dDrawComponent(KyEntity* owner, bool reflectDefault, bool shadowDefault)
    : KyComponent(owner), reflect(reflectDefault), shadow(shadowDefault) {
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Draw", draw));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Reflect", reflect));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Shadow", shadow));
}

// The tree holds a bare pointer to this component, so it has to leave the tree before it dies.
Ky3dDrawComponent::~Ky3dDrawComponent() { hide(); }

void Ky3dDrawComponent::show() {
    if (m_registered || !(draw || reflect || shadow)) return;
    Ky3dDrawManager* manager = Ky3dDrawManager::instance();
    if (!manager) return;
    manager->add(this);
    m_registered = true;
}

void Ky3dDrawComponent::hide() {
    if (!m_registered) return;
    if (Ky3dDrawManager* manager = Ky3dDrawManager::instance()) manager->remove(this);
    m_leaf = nullptr;
    m_registered = false;
}

void Ky3dDrawComponent::updateVisibility(const KyAabb& worldBox) {
    // Stored even while hidden, because show later inserts the leaf with whatever box was set
    // last.
    m_bounds = worldBox;
    if (m_registered)
        if (Ky3dDrawManager* manager = Ky3dDrawManager::instance()) manager->update(this);
}

void Ky3dDrawComponent::updateVisibilityFromLocal(const KyAabb& localBox, const KyMatrix& world) {
    updateVisibility(KyAabb(localBox, world));
}
