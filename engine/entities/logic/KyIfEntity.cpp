/*
 * Branches a script graph on a condition fetched at the moment of the trigger: the return value of
 * firing "Operand" decides which output follows.
 */
#include "KyIfEntity.h"

#include <new>

const KyTypeRecord KyIfEntity::kTypeRecord{"KyIfEntity", &KyEntity::kTypeRecord};

KyEntity* KyIfEntity::create(const char*) { return new (std::nothrow) KyIfEntity(); }

KyIfEntity::KyIfEntity() : KyScriptEntity(100) {
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyIfEntity::onTrigger);
    addOutput("Operand", KyRetVal::kBool);
    addOutput("True");
    addOutput("False");
}

KyRetVal KyIfEntity::onTrigger(const KyParams& params) {
    const KyRetVal operand = fire("Operand", noParams());
    // The type is tested before boolValue is read, so an answer without a bool is not taken for
    // false.
    if (operand.type == KyRetVal::kBool) fire(operand.boolValue ? "True" : "False", params);
    return KyRetVal::none();
}
