/*
 * Answers whether two bools pulled from the graph at the time of the call are equal.
 */
#include "KyCompareBooleansEntity.h"

#include <new>

const KyTypeRecord KyCompareBooleansEntity::kTypeRecord{"KyCompareBooleansEntity", &KyEntity::kTypeRecord};

KyEntity* KyCompareBooleansEntity::create(const char*) { return new (std::nothrow) KyCompareBooleansEntity(); }

KyCompareBooleansEntity::KyCompareBooleansEntity() : KyScriptEntity(100) {
    addInput("A == B", KyRetVal::kBool, KyParamDecl(), &KyCompareBooleansEntity::onEqual);
    addOutput("A", KyRetVal::kBool);
    addOutput("B", KyRetVal::kBool);
}

KyRetVal KyCompareBooleansEntity::onEqual(const KyParams&) {
    // Separate locals fix the pull order; inside a single == expression C++ would leave it open
    // which getter runs first.
    const bool a = pullBool("A");
    const bool b = pullBool("B");
    return KyRetVal::fromBool(a == b);
}
