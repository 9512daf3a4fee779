#include "KySetStringEntity.h"

#include "KyStringProperty.h"

#include <new>

const KyTypeRecord KySetStringEntity::kTypeRecord{"KySetStringEntity", &KyEntity::kTypeRecord};

KyEntity* KySetStringEntity::create(const char*) { return new (std::nothrow) KySetStringEntity(); }

KySetStringEntity::KySetStringEntity() : KyScriptEntity(100) {
    getProperties().add(new KyStringProperty("Value", m_value));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KySetStringEntity::onTrigger);
    addOutput("Set", KyRetVal::kNone, KyParamDecl(1, KyParams::kString));
}

KyRetVal KySetStringEntity::onTrigger(const KyParams&) {
    KyParams out;
    // Texts past the pack's capacity are dropped whole by addValue; the size
    // is bounded first so the length cannot overflow the count it takes.
    if (m_value.size() < size_t(KyParams::kCapacity))
        out.addValue(KyParams::kString, m_value.c_str(), int32_t(m_value.size()) + 1);
    fire("Set", out);
    return KyRetVal::none();
}
