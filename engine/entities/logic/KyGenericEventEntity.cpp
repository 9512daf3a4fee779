/*
 * Links script graphs by name through the event manager. The "Broadcast" plug packs the entity's
 * own name as the one string param, and the handler added in onPostLoad compares it with the
 * receiver's name, so the sender needs no list of receivers. That handler captures this, which is
 * why onPreRelease removes it.
 */
#include "KyGenericEventEntity.h"

#include "KyEventManager.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"

#include <cstring>
#include <new>

const KyTypeRecord KyGenericEventEntity::kTypeRecord{"KyGenericEventEntity", &KyEntity::kTypeRecord};

KyEntity* KyGenericEventEntity::create() { return new (std::nothrow) KyGenericEventEntity(); }

KyGenericEventEntity::KyGenericEventEntity() : KyEntity(0) {
    getProperties().add(new KyStringProperty("Event Name", m_eventName));
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Broadcast", KyParamDecl(), [this](const KyParams&) {
        broadcast();
        return KyRetVal::none();
    });
    m_script->addOutputPlug("OnReceived", KyParamDecl());
}

void KyGenericEventEntity::onPostLoad() {
    getEventMap().registerHandler("OnGenericEvent", [this](const KyParams& p) { onGenericEvent(p); });
}

void KyGenericEventEntity::onPreRelease() { getEventMap().unregisterAll(); }

void KyGenericEventEntity::broadcast() {
    // The name goes in as the first param because onGenericEvent reads it back with its first
    // accessor call.
    KyParams params;
    params.addString(m_eventName.c_str());
    if (KyEventManager* em = KyEventManager::instance()) em->broadcast("OnGenericEvent", params);
}

void KyGenericEventEntity::onGenericEvent(const KyParams& params) {
    KyParams::KyAccessor a(params);
    const char* name = a.getString();
    // The name is read at the time of the compare, so a changed "Event Name" counts from the next
    // event on.
    if (std::strcmp(name, m_eventName.c_str()) == 0) m_script->fire("OnReceived");
}
