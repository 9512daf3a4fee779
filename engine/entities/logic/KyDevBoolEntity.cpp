/*
 * Sends each trigger to "False" with its params, without looking anything up.
 */
#include "KyDevBoolEntity.h"

#include "KyStringProperty.h"

#include <new>

const KyTypeRecord KyDevBoolEntity::kTypeRecord{"KyDevBoolEntity", &KyEntity::kTypeRecord};

KyEntity* KyDevBoolEntity::create(const char*) { return new (std::nothrow) KyDevBoolEntity(); }

KyDevBoolEntity::KyDevBoolEntity() : KyScriptEntity(100) {
    // The name is bound as a property, yet onTrigger() does not read it, so its text has no effect
    // on routing.
    getProperties().add(new KyStringProperty("Variable", m_variable));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyDevBoolEntity::onTrigger);
    addOutput("True");
    addOutput("False");
}

KyRetVal KyDevBoolEntity::onTrigger(const KyParams& params) {
    fire("False", params);
    return KyRetVal::none();
}
