/*
 * Passes a trigger straight through with its params, keeping no state.
 */
#include "KyTriggerForwarderEntity.h"

#include <new>

const KyTypeRecord KyTriggerForwarderEntity::kTypeRecord{"KyTriggerForwarderEntity", &KyEntity::kTypeRecord};

KyEntity* KyTriggerForwarderEntity::create(const char*) { return new (std::nothrow) KyTriggerForwarderEntity(); }

KyTriggerForwarderEntity::KyTriggerForwarderEntity() : KyScriptEntity(100) {
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyTriggerForwarderEntity::onTrigger);
    addOutput("OnTrigger");
}

KyRetVal KyTriggerForwarderEntity::onTrigger(const KyParams& params) {
    // The result of the fire is dropped, so the caller gets none whatever the connected graph
    // answers.
    fire("OnTrigger", params);
    return KyRetVal::none();
}
