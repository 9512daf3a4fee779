/*
 * Exposes a stored string to script graphs, writing through the base's getEntry and reading
 * through readEntry, with no copy kept in the entity.
 */
#include "KyPersistentStringEntity.h"

#include <new>
#include <string>

const KyTypeRecord KyPersistentStringEntity::kTypeRecord{"KyPersistentStringEntity",
                                                         &KyPersistentBaseEntity::kTypeRecord};

KyEntity* KyPersistentStringEntity::create(const char*) { return new (std::nothrow) KyPersistentStringEntity(); }

KyPersistentStringEntity::KyPersistentStringEntity() {
    addInput("Set", KyRetVal::kNone, KyParamDecl(1, KyParams::kString), &KyPersistentStringEntity::onSet);
    addInput("Get", KyRetVal::kString, KyParamDecl(), &KyPersistentStringEntity::onGet);
}

KyRetVal KyPersistentStringEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    // Taken before the entry is cleared, so the text survives even if it came from that same
    // entry.
    std::string text = in.getString();  // copied out of the pack
    if (KyJsonContainer* entry = getEntry()) {
        entry->clear();
        entry->putString(std::move(text));
    }
    return KyRetVal::none();
}

// Answers what the document holds now, which may be another entity's write rather than the last
// "Set" here.
KyRetVal KyPersistentStringEntity::onGet(const KyParams&) { return KyRetVal::fromString(readEntry().asCString()); }
