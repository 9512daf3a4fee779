/*
 * Passes each trigger straight to "Retail" with its params, without a test at run time.
 */
#include "KyBuildFilterEntity.h"

#include <new>

const KyTypeRecord KyBuildFilterEntity::kTypeRecord{"KyBuildFilterEntity", &KyEntity::kTypeRecord};

KyEntity* KyBuildFilterEntity::create(const char*) { return new (std::nothrow) KyBuildFilterEntity(); }

KyBuildFilterEntity::KyBuildFilterEntity() : KyScriptEntity(100) {
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyBuildFilterEntity::onTrigger);
    // "Debug" and "Release" are declared so that graphs can connect to them, but onTrigger() does
    // not fire them.
    addOutput("Debug");
    addOutput("Release");
    addOutput("Retail");
}

KyRetVal KyBuildFilterEntity::onTrigger(const KyParams& params) {
    fire("Retail", params);
    return KyRetVal::none();
}
