/*
 * Resolves the boat named by the trigger's params and asks the boat manager to start the sound for
 * it, with the sound's name taken from a property.
 */
#include "KyStartSoaringSfxEntity.h"

#include "KyAudioEventNameProperty.h"
#include "KyBoatManager.h"
#include "KyNodeBoatLookup.h"

const KyTypeRecord KyStartSoaringSfxEntity::kTypeRecord{"KyStartSoaringSfxEntity", &KyGameActionEntity::kTypeRecord};

KyStartSoaringSfxEntity::KyStartSoaringSfxEntity() {
    getProperties().add(new KyAudioEventNameProperty("Sfx Name", sfxName));
}

KyRetVal KyStartSoaringSfxEntity::onTrigger(const KyParams& params) {
    KyBoatEntity* boat = KyNodeBoatLookup::boatOf(params);
    KyBoatManager* boats = KyBoatManager::instance();
    if (boat && boats) boats->startSoaringSfx(boat, sfxName);
    return KyRetVal::none();
}
