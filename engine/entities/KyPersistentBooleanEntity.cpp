/*
 * Script plugs over one persistent bool. The entity keeps no copy of the value: the three setters
 * go through store() and "Get" reads the entry again each time, so it also sees what another
 * entity has written to the same entry.
 */
#include "KyPersistentBooleanEntity.h"

#include <new>

const KyTypeRecord KyPersistentBooleanEntity::kTypeRecord{"KyPersistentBooleanEntity",
                                                          &KyPersistentBaseEntity::kTypeRecord};

KyEntity* KyPersistentBooleanEntity::create(const char*) { return new (std::nothrow) KyPersistentBooleanEntity(); }

KyPersistentBooleanEntity::KyPersistentBooleanEntity() {
    addInput("Set", KyRetVal::kNone, KyParamDecl(1, KyParams::kBool), &KyPersistentBooleanEntity::onSet);
    addInput("SetTrue", KyRetVal::kNone, KyParamDecl(), &KyPersistentBooleanEntity::onSetTrue);
    addInput("SetFalse", KyRetVal::kNone, KyParamDecl(), &KyPersistentBooleanEntity::onSetFalse);
    // The declared return type has to agree with the value onGet builds, here a bool.
    addInput("Get", KyRetVal::kBool, KyParamDecl(), &KyPersistentBooleanEntity::onGet);
}

KyRetVal KyPersistentBooleanEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    store(in.getBool());
    return KyRetVal::none();
}

KyRetVal KyPersistentBooleanEntity::onSetTrue(const KyParams&) {
    store(true);
    return KyRetVal::none();
}

KyRetVal KyPersistentBooleanEntity::onSetFalse(const KyParams&) {
    store(false);
    return KyRetVal::none();
}

KyRetVal KyPersistentBooleanEntity::onGet(const KyParams&) { return KyRetVal::fromBool(readEntry().asBool()); }

void KyPersistentBooleanEntity::store(bool value) {
    // Without an entry the write is dropped silently, and the script gets no sign of it.
    if (KyJsonContainer* entry = getEntry()) {
        // Clearing first removes the old content, whatever its type, before the bool goes in.
        entry->clear();
        entry->putValue(value);
    }
}
