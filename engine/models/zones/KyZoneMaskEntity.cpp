/*
 * Folds the zone switches into one visibility mask and keeps the entity listed with the draw
 * manager. Post-load, pre-release and the destructor share m_registered, so that each add is
 * paired with one removal.
 */
#include "KyZoneMaskEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"

namespace {
// Property names outlive every entity: properties keep the pointer.
const char* const kZoneMaskPropertyNames[KyZoneMaskEntity::kZoneCount] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
}  // namespace

const KyTypeRecord KyZoneMaskEntity::kTypeRecord{"KyZoneMaskEntity", &KyEntity::kTypeRecord};

KyZoneMaskEntity::KyZoneMaskEntity() : KyEntity(0) {
    for (int i = 0; i < kZoneCount; ++i)
        getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>(kZoneMaskPropertyNames[i], zones[i]));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
}

// Covers an entity destroyed without a pre-release; the manager would otherwise keep a pointer to
// it.
KyZoneMaskEntity::~KyZoneMaskEntity() {
    if (m_registered)
        if (Ky3dDrawManager* manager = Ky3dDrawManager::instance()) manager->removeZoneMask(this);
}

uint32_t KyZoneMaskEntity::getMask() const {
    uint32_t mask = 1;
    // Zones "1" and "3" are zones[0] and zones[2]: 1 | 2 | 8 gives 11.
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
