/*
 * A script node that turns its two inputs into broadcasts on the event manager. It holds no
 * recording state, so repeated starts or stops are each sent on as they come.
 */
#include "KyGhostRecorderEntity.h"

#include "KyEventManager.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"

const KyTypeRecord KyGhostRecorderEntity::kTypeRecord{"KyGhostRecorderEntity", &KyEntity::kTypeRecord};

KyGhostRecorderEntity::KyGhostRecorderEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    getProperties().add(new KyStringProperty("Prefix", m_prefix));
    m_script->addInputPlug("Start", KyParamDecl(), this, &KyGhostRecorderEntity::onStart);
    m_script->addInputPlug("Stop", KyParamDecl(), this, &KyGhostRecorderEntity::onStop);
}

KyRetVal KyGhostRecorderEntity::onStart(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) {
        KyParams p;
        // The prefix travels as the event's only parameter and is read at start time, so the
        // property's current value is the one sent.
        p.addString(m_prefix.c_str());
        events->broadcast("OnStartRecording", p);
    }
    return KyRetVal::none();
}

KyRetVal KyGhostRecorderEntity::onStop(const KyParams&) {
    // The stop event carries no prefix, so it does not say which recording is meant.
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnStopRecording", KyParams());
    return KyRetVal::none();
}
