/*
 * Stores the integer given to "Set" in the persistent entry, replacing whatever was there; with no
 * entry the value is dropped silently.
 */
#include "KyPersistentIntegerEntity.h"

#include "KyParams.h"

const KyTypeRecord KyPersistentIntegerEntity::kTypeRecord{"KyPersistentIntegerEntity",
                                                          &KyPersistentBaseEntity::kTypeRecord};

void KyPersistentIntegerEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    const int32_t value = in.getInt();
    if (KyJsonContainer* entry = getEntry()) {
        entry->clear();
        entry->putValue(int(value));
    }
}
