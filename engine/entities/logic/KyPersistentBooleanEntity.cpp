/*
 * Exposes a stored bool to script graphs through four inputs and no outputs. The three setters end
 * in the base's storeBool and "Get" reads the document, so the entity itself caches nothing.
 * Changes are therefore not announced; a graph has to pull the value.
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
    addInput("Get", KyRetVal::kBool, KyParamDecl(), &KyPersistentBooleanEntity::onGet);
}

KyRetVal KyPersistentBooleanEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    // Without a storage manager or a name the value is dropped, and the graph gets no sign of it.
    storeBool(in.getBool());
    return KyRetVal::none();
}

KyRetVal KyPersistentBooleanEntity::onSetTrue(const KyParams&) {
    storeBool(true);
    return KyRetVal::none();
}

KyRetVal KyPersistentBooleanEntity::onSetFalse(const KyParams&) {
    storeBool(false);
    return KyRetVal::none();
}

// Looked up afresh on each call, so a value written by another entity with the same name and
// storage choice shows at once.
KyRetVal KyPersistentBooleanEntity::onGet(const KyParams&) { return KyRetVal::fromBool(readEntry().asBool()); }
