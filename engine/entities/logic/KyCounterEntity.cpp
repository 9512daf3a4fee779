/*
 * Steps a running count up or down and reports each step. "Inc" and "Dec" both go through step(),
 * which stores the count before it fires, so a handler that calls "GetCount" reads the new value.
 */
#include "KyCounterEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyCounterEntity::kTypeRecord{"KyCounterEntity", &KyEntity::kTypeRecord};

KyEntity* KyCounterEntity::create(const char*) { return new (std::nothrow) KyCounterEntity(); }

KyCounterEntity::KyCounterEntity() : KyScriptEntity(150) {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Initial Count", m_count));
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Target Count", m_target));
    addInput("Inc", KyRetVal::kNone, KyParamDecl(), &KyCounterEntity::onInc);
    addInput("Dec", KyRetVal::kNone, KyParamDecl(), &KyCounterEntity::onDec);
    addInput("GetCount", KyRetVal::kInt, KyParamDecl(), &KyCounterEntity::onGetCount);
    addOutput("Trigger");
    addOutput("OnChanged");
}

void KyCounterEntity::step(int32_t delta, const KyParams& params) {
    // uint32_t(-1) is 4294967295, and adding it modulo 2^32 takes one away: 0 becomes -1. The same
    // form lets 2147483647 + 1 wrap without signed overflow.
    m_count = int32_t(uint32_t(m_count) + uint32_t(delta));
    // The test works from both sides: with target 3, the steps 2 to 3 and 4 to 3 both fire.
    if (m_count == m_target) fire("Trigger", params);
    fire("OnChanged", params);
}

KyRetVal KyCounterEntity::onInc(const KyParams& params) {
    step(1, params);
    return KyRetVal::none();
}

KyRetVal KyCounterEntity::onDec(const KyParams& params) {
    step(-1, params);
    return KyRetVal::none();
}

KyRetVal KyCounterEntity::onGetCount(const KyParams&) { return KyRetVal::fromInt(m_count); }
