/*
 * Turns the project's initialised event into a script trigger, with all the wiring done in the
 * constructor.
 */
#include "KyOnProjectInitializedEntity.h"

#include "KyScriptComponent.h"

#include <new>

const KyTypeRecord KyOnProjectInitializedEntity::kTypeRecord{"KyOnProjectInitializedEntity", &KyEntity::kTypeRecord};

KyEntity* KyOnProjectInitializedEntity::create() { return new (std::nothrow) KyOnProjectInitializedEntity(); }

KyOnProjectInitializedEntity::KyOnProjectInitializedEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 120, true));
    m_script->addOutputPlug("Trigger", KyParamDecl());
    // Registered at construction, so the handler is in place before the entities are post-loaded
    // and the event follows.
    getEventMap().registerHandler("OnProjectInitialized", [this](const KyParams&) { m_script->fire("Trigger"); });
}
