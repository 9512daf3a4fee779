/*
 * Supplies the base text entity with a localised string. Only the id is kept; the text is looked
 * up each time it is asked for, so a changed id needs no further step to take effect.
 */
#include "KyUITextEntity.h"

#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"

const KyTypeRecord KyUITextEntity::kTypeRecord{"KyUITextEntity", &KyUITextBaseEntity::kTypeRecord};

KyUITextEntity::KyUITextEntity() {
    getProperties().add(new KyStringProperty("String ID", m_stringID));
    m_script->addInputPlug("SetStringID", KyParamDecl(1, KyParams::kString), [this](const KyParams& params) {
        m_stringID = KyParams::KyAccessor(params).getString();
        return KyRetVal::none();
    });
}

const char* KyUITextEntity::getText() {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(m_stringID.c_str()).c_str() : "";
}
