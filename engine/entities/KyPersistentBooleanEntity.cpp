#include "KyPersistentBooleanEntity.h"

#include "KyParams.h"

const KyTypeRecord KyPersistentBooleanEntity::kTypeRecord{"KyPersistentBooleanEntity",
                                                          &KyPersistentBaseEntity::kTypeRecord};

void KyPersistentBooleanEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    store(in.getBool());
}

void KyPersistentBooleanEntity::store(bool value) {
    if (KyJsonContainer* entry = getEntry()) {
        entry->clear();
        entry->putValue(value);
    }
}
