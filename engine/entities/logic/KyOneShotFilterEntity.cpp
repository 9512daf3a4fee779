#include "KyOneShotFilterEntity.h"

#include <new>

const KyTypeRecord KyOneShotFilterEntity::kTypeRecord{"KyOneShotFilterEntity", &KyEntity::kTypeRecord};

KyEntity* KyOneShotFilterEntity::create(const char*) { return new (std::nothrow) KyOneShotFilterEntity(); }

KyOneShotFilterEntity::KyOneShotFilterEntity() : KyScriptEntity(100) {
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KyOneShotFilterEntity::onIn);
    addInput("Reset", KyRetVal::kNone, KyParamDecl(), &KyOneShotFilterEntity::onResetInput);
    addInput("SetShot", KyRetVal::kNone, KyParamDecl(), &KyOneShotFilterEntity::onSetShot);
    addOutput("Out");
}

KyRetVal KyOneShotFilterEntity::onIn(const KyParams& params) {
    if (m_shot) return KyRetVal::none();
    // Shot before firing: a graph that feeds "Out" back into "In" is blocked
    // instead of recursing, and one that answers with "Reset" stays reset.
    m_shot = true;
    fire("Out", params);
    return KyRetVal::none();
}

KyRetVal KyOneShotFilterEntity::onResetInput(const KyParams&) {
    m_shot = false;
    return KyRetVal::none();
}

KyRetVal KyOneShotFilterEntity::onSetShot(const KyParams&) {
    m_shot = true;
    return KyRetVal::none();
}
