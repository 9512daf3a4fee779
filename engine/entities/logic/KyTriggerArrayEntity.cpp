/*
 * Fans one trigger out to a fixed row of numbered outputs, handing the same params object to each.
 */
#include "KyTriggerArrayEntity.h"

#include <new>

const KyTypeRecord KyTriggerArrayEntity::kTypeRecord{"KyTriggerArrayEntity", &KyEntity::kTypeRecord};

KyEntity* KyTriggerArrayEntity::create(const char*) { return new (std::nothrow) KyTriggerArrayEntity(); }

KyTriggerArrayEntity::KyTriggerArrayEntity() : KyScriptEntity(100) {
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyTriggerArrayEntity::onTrigger);
    for (int32_t i = 1; i <= kOutputs; ++i) addOutput(numberName(i));
}

KyRetVal KyTriggerArrayEntity::onTrigger(const KyParams& params) {
    // Counts from 1 because the output names do; each fire returns before the next output starts.
    for (int32_t i = 1; i <= kOutputs; ++i) fire(numberName(i), params);
    return KyRetVal::none();
}
