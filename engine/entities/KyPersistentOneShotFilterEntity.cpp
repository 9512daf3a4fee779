/*
 * One-shot gate whose state lives in the persistent entry, not in the object.
 */
#include "KyPersistentOneShotFilterEntity.h"

const KyTypeRecord KyPersistentOneShotFilterEntity::kTypeRecord{"KyPersistentOneShotFilterEntity",
                                                                &KyPersistentBaseEntity::kTypeRecord};

void KyPersistentOneShotFilterEntity::onIn(const KyParams& params) {
    if (getPersistentName().empty()) return;
    if (readEntry().asBool()) return;
    // The flag is still false while the output runs, so an "In" that loops back from it would fire
    // again.
    if (m_out) m_out(params);
    store(true);
}

void KyPersistentOneShotFilterEntity::store(bool value) {
    if (KyJsonContainer* entry = getEntry()) {
        entry->clear();
        entry->putValue(value);
    }
}
