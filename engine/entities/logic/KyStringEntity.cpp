/*
 * Holds one string and funnels both ways of changing it through setValue, so the change test and
 * the notification live in one place.
 */
#include "KyStringEntity.h"

#include "KyStringProperty.h"

#include <new>

const KyTypeRecord KyStringEntity::kTypeRecord{"KyStringEntity", &KyEntity::kTypeRecord};

KyEntity* KyStringEntity::create(const char*) { return new (std::nothrow) KyStringEntity(); }

KyStringEntity::KyStringEntity() : KyScriptEntity(150) {
    getProperties().add(new KyStringProperty("Value", m_value));
    addInput("Set", KyRetVal::kNone, KyParamDecl(1, KyParams::kString), &KyStringEntity::onSet);
    addInput("Clear", KyRetVal::kNone, KyParamDecl(), &KyStringEntity::onClear);
    addInput("Get", KyRetVal::kString, KyParamDecl(), &KyStringEntity::onGet);
    addOutput("OnChanged");
}

void KyStringEntity::setValue(const char* text) {
    // Compares contents, so clearing an already empty text announces nothing.
    if (m_value == text) return;
    // Stored before firing: a listener that calls "Get" sees the new text, and one that sets the
    // same text again stops at the test above instead of recursing.
    m_value = text;
    fire("OnChanged", noParams());
}

KyRetVal KyStringEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    setValue(in.getString());
    return KyRetVal::none();
}

KyRetVal KyStringEntity::onClear(const KyParams&) {
    setValue("");
    return KyRetVal::none();
}

KyRetVal KyStringEntity::onGet(const KyParams&) { return KyRetVal::fromString(m_value.c_str()); }
