/*
 * Stores the text given to "Set" in the persistent entry, replacing its old content.
 */
#include "KyPersistentStringEntity.h"

#include "KyParams.h"

#include <string>

const KyTypeRecord KyPersistentStringEntity::kTypeRecord{"KyPersistentStringEntity",
                                                         &KyPersistentBaseEntity::kTypeRecord};

void KyPersistentStringEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    std::string text = in.getString();  // copied out of the pack
    if (KyJsonContainer* entry = getEntry()) {
        entry->clear();
        // The local copy is moved into the entry, so `text` must not be used afterwards.
        entry->putString(std::move(text));
    }
}
