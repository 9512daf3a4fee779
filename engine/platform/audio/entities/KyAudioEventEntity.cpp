/*
 * Drives one event holder from script inputs. Both post-load and the "Start" input go through
 * onStart, which creates an instance from the current name and starts it only when creation
 * succeeds. onKeyOff and the name watcher act only while the holder has an instance, so neither
 * can begin a sound on a silent entity.
 */
#include "KyAudioEventEntity.h"

#include "KyAlEventInstance.h"
#include "KyAudioEventNameProperty.h"
#include "KyBasicProperty.h"
#include "KyLog.h"

#include <new>

const KyTypeRecord KyAudioEventEntity::kTypeRecord{"KyAudioEventEntity", &KyEntity::kTypeRecord};

KyEntity* KyAudioEventEntity::create() { return new (std::nothrow) KyAudioEventEntity(); }

KyAudioEventEntity::KyAudioEventEntity() : KyScriptEntity(100) {
    KyProperties& p = getProperties();
    // Kept in a local because setWatcher needs the concrete property again after it has joined the
    // list.
    KyAudioEventNameProperty* name = new KyAudioEventNameProperty("Event Name", m_eventName);
    p.add(name);
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", m_initiallyActive));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Stop When Destroyed", m_event.stopOnReleaseFlag()));
    addInput("Start", KyRetVal::kNone, KyParamDecl(), &KyAudioEventEntity::onStart);
    addInput("Stop", KyRetVal::kNone, KyParamDecl(), &KyAudioEventEntity::onStop);
    addInput("KeyOff", KyRetVal::kNone, KyParamDecl(), &KyAudioEventEntity::onKeyOff);
    name->setWatcher(this, &KyAudioEventEntity::onEventNameChanged);
}

void KyAudioEventEntity::onPostLoad() {
    if (m_initiallyActive) onStart(KyParams());
}

void KyAudioEventEntity::onEventNameChanged() {
    // The instance check comes first, so editing the name of a silent entity creates nothing; it
    // only decides what the next onStart plays.
    if (m_event.getInstance() && m_event.create(m_eventName.c_str())) m_event.getInstance()->start();
}

KyRetVal KyAudioEventEntity::onStart(const KyParams&) {
    const bool made = m_event.create(m_eventName.c_str());
    if (made) m_event.getInstance()->start();
    kyLog("audio: %s plays %s%s\n", getName().c_str(), m_eventName.c_str(), made ? "" : " (not found)");
    return KyRetVal::none();
}

KyRetVal KyAudioEventEntity::onStop(const KyParams&) {
    m_event.release();
    return KyRetVal::none();
}

KyRetVal KyAudioEventEntity::onKeyOff(const KyParams&) {
    if (KyAlEventInstance* instance = m_event.getInstance()) instance->triggerCue();
    return KyRetVal::none();
}
