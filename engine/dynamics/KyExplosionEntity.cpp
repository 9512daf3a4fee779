/*
 * Connects a level-placed blast to the explosion manager. The constructor wires the script plug to
 * trigger(), which looks the chosen type up afresh on each firing and passes it on with the
 * entity's current world transform.
 */
#include "KyExplosionEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyDBEntryProperty.h"
#include "KyExplosionManager.h"
#include "KyJsonContainer.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

#include <new>

const KyTypeRecord KyExplosionEntity::kTypeRecord{"KyExplosionEntity", &KyEntity::kTypeRecord};

// Failing to allocate the entity gives null here, not an exception.
KyEntity* KyExplosionEntity::create() { return new (std::nothrow) KyExplosionEntity(); }

KyExplosionEntity::KyExplosionEntity() : KyEntity(0) {
    getProperties().add(new KyDBEntryProperty("Explosion Type", m_explosionType, "ExplosionDB"));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), [this](const KyParams&) {
        trigger();
        return KyRetVal::none();
    });
}

void KyExplosionEntity::trigger() {
    KyExplosionManager* manager = KyExplosionManager::instance();
    if (!manager) return;
    manager->createExplosion(getTransform()->getWorldTransform(), manager->findType(m_explosionType.c_str()), this);
}
