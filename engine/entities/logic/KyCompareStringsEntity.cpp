/*
 * Answers whether two texts pulled from the graph are equal. The second operand is pulled first
 * and copied, so that the later pull cannot disturb it.
 */
#include "KyCompareStringsEntity.h"

#include <cstring>
#include <new>

const KyTypeRecord KyCompareStringsEntity::kTypeRecord{"KyCompareStringsEntity", &KyEntity::kTypeRecord};

KyEntity* KyCompareStringsEntity::create(const char*) { return new (std::nothrow) KyCompareStringsEntity(); }

KyCompareStringsEntity::KyCompareStringsEntity() : KyScriptEntity(100) {
    addInput("A == B", KyRetVal::kBool, KyParamDecl(), &KyCompareStringsEntity::onEqual);
    addOutput("A", KyRetVal::kString);
    addOutput("B", KyRetVal::kString);
}

KyRetVal KyCompareStringsEntity::onEqual(const KyParams&) {
    // The answering entity owns its text: copy B before A's getter runs.
    const std::string b = pullString("B");
    // This pointer needs no copy, because nothing else is fired between the pull and the
    // comparison.
    const char* a = pullString("A");
    return KyRetVal::fromBool(std::strcmp(a, b.c_str()) == 0);
}
