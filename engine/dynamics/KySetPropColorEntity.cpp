/*
 * Script node that answers "Trigger" by firing "Set" with its two colours, which the constructor
 * also registers as properties.
 */
#include "KySetPropColorEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KySetPropColorEntity::kTypeRecord{"KySetPropColorEntity", &KyEntity::kTypeRecord};

KyEntity* KySetPropColorEntity::create(const char*) { return new (std::nothrow) KySetPropColorEntity(); }

KySetPropColorEntity::KySetPropColorEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    getProperties().add(new KyBasicProperty<KyColor, KyProperty::kColor>("Ambient Color", ambientColor));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KySetPropColorEntity::onTrigger);
    addOutput("Set", KyRetVal::kNone, KyParamDecl(2, KyParams::kColor, KyParams::kColor));
}

KyRetVal KySetPropColorEntity::onTrigger(const KyParams&) {
    KyParams params;
    // The order has to match what "Set" delivers: lit colour first, ambient second. Both are
    // declared kColor, so a swap would pass the type check unnoticed.
    params.addColor(color);
    params.addColor(ambientColor);
    fire("Set", params);
    return KyRetVal::none();
}
