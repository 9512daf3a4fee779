/*
 * Exposes a stored int to script graphs, writing through the base's getEntry and reading through
 * readEntry, with no copy kept in the entity.
 */
#include "KyPersistentIntegerEntity.h"

#include <new>

const KyTypeRecord KyPersistentIntegerEntity::kTypeRecord{"KyPersistentIntegerEntity",
                                                          &KyPersistentBaseEntity::kTypeRecord};

KyEntity* KyPersistentIntegerEntity::create(const char*) { return new (std::nothrow) KyPersistentIntegerEntity(); }

KyPersistentIntegerEntity::KyPersistentIntegerEntity() {
    addInput("Set", KyRetVal::kNone, KyParamDecl(1, KyParams::kInt), &KyPersistentIntegerEntity::onSet);
    addInput("Get", KyRetVal::kInt, KyParamDecl(), &KyPersistentIntegerEntity::onGet);
}

KyRetVal KyPersistentIntegerEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    const int32_t value = in.getInt();
    if (KyJsonContainer* entry = getEntry()) {
        // The old content goes first, so setting 7 over a stored true leaves a plain 7.
        entry->clear();
        // The int argument makes the entry a JSON int, which asInt reads back unchanged.
        entry->putValue(int(value));
    }
    return KyRetVal::none();
}

KyRetVal KyPersistentIntegerEntity::onGet(const KyParams&) { return KyRetVal::fromInt(readEntry().asInt()); }
