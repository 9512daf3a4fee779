#include "KyZoneMaskEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"

#include <string>

const KyTypeRecord KyZoneMaskEntity::kTypeRecord{"KyZoneMaskEntity", &KyEntity::kTypeRecord};

KyZoneMaskEntity::KyZoneMaskEntity() : KyEntity(0) {
    for (int i = 0; i < kZoneCount; ++i)
        getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>(std::to_string(i + 1).c_str(), zones[i]));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
}

KyZoneMaskEntity::~KyZoneMaskEntity() {
    if (m_registered)
        if (Ky3dDrawManager* manager = Ky3dDrawManager::instance()) manager->removeZoneMask(this);
}

uint32_t KyZoneMaskEntity::getMask() const {
    uint32_t mask = 1;
    for (int i = 0; i < kZoneCount; ++i)
        if (zones[i]) mask |= 1u << (i + 1);
    return mask;
}

void KyZoneMaskEntity::onPostLoad() {
    Ky3dDrawManager* manager = Ky3dDrawManager::instance();
    if (!manager || m_registered) return;
    manager->addZoneMask(this);
    m_registered = true;
}

void KyZoneMaskEntity::onPreRelease() {
    if (!m_registered) return;
    if (Ky3dDrawManager* manager = Ky3dDrawManager::instance()) manager->removeZoneMask(this);
    m_registered = false;
}
