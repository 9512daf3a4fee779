/*
 * Lets one input through and keeps the used-up flag in a storage document instead of a member.
 * onIn reads the flag, fires and then sets it; the other two inputs just write it.
 */
#include "KyPersistentOneShotFilterEntity.h"

#include <new>

const KyTypeRecord KyPersistentOneShotFilterEntity::kTypeRecord{"KyPersistentOneShotFilterEntity",
                                                                &KyPersistentBaseEntity::kTypeRecord};

KyEntity* KyPersistentOneShotFilterEntity::create(const char*) {
    return new (std::nothrow) KyPersistentOneShotFilterEntity();
}

KyPersistentOneShotFilterEntity::KyPersistentOneShotFilterEntity() {
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KyPersistentOneShotFilterEntity::onIn);
    addInput("Reset", KyRetVal::kNone, KyParamDecl(), &KyPersistentOneShotFilterEntity::onResetInput);
    addInput("SetShot", KyRetVal::kNone, KyParamDecl(), &KyPersistentOneShotFilterEntity::onSetShot);
    addOutput("Out");
}

KyRetVal KyPersistentOneShotFilterEntity::onIn(const KyParams& params) {
    // storeBool keeps nothing without a name, so the flag could never be set and the gate would
    // stay open; blocking here prevents that.
    if (getPersistentName().empty()) return KyRetVal::none();
    // A missing entry reads false, so a name not stored yet lets its first input pass.
    if (readEntry().asBool()) return KyRetVal::none();
    // The flag is stored only once "Out" and all it set off have returned:
    // a persistent boolean of the same name reads false meanwhile.
    fire("Out", params);
    storeBool(true);
    return KyRetVal::none();
}

KyRetVal KyPersistentOneShotFilterEntity::onResetInput(const KyParams&) {
    // Writes false instead of removing the member; onIn treats both alike.
    storeBool(false);
    return KyRetVal::none();
}

KyRetVal KyPersistentOneShotFilterEntity::onSetShot(const KyParams&) {
    storeBool(true);
    return KyRetVal::none();
}
