/*
 * A trigger writes the flag into the shared current game configuration; false is written too, so
 * an entity of this type can also undo a private match.
 */
#include "KySetPrivateMatchEntity.h"

#include "KyBasicProperty.h"
#include "KyGameConfig.h"

const KyTypeRecord KySetPrivateMatchEntity::kTypeRecord{"KySetPrivateMatchEntity", &KyGameActionEntity::kTypeRecord};

KySetPrivateMatchEntity::KySetPrivateMatchEntity() {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Private Match", privateMatch));
}

KyRetVal KySetPrivateMatchEntity::onTrigger(const KyParams&) {
    KyGameConfig::current().privateMatch = privateMatch;
    return KyRetVal::none();
}
