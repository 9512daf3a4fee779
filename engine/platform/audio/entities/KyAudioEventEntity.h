#pragma once
// Plays one audio event without a position: "Start" (or the project's
// post-load when "Initially Active") creates and starts it, "Stop" releases
// it (cutting it with a fade-out when "Stop When Destroyed" is set, else
// letting it finish), "KeyOff" triggers the held instance's key-off cue.
// An unknown or empty name plays nothing and leaves the holder empty. Every
// "Start" is logged with the entity's and the event's names.
// Main thread only.
#include "KyAudioEvent.h"
#include "KyScriptEntity.h"

#include <string>

class KyAudioEventEntity final : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyAudioEventEntity();
    // The holder ends its instance before the entity base goes.
    ~KyAudioEventEntity() override { m_event.release(); }

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    // The "Event Name" watcher: a held sound is replaced by the new event.
    void onEventNameChanged();

    const std::string& getEventName() const { return m_eventName; }
    const KyAudioEvent& getEvent() const { return m_event; }

private:
    KyRetVal onStart(const KyParams& params);
    KyRetVal onStop(const KyParams& params);
    KyRetVal onKeyOff(const KyParams& params);

    std::string m_eventName;
    bool m_initiallyActive = false;
    KyAudioEvent m_event;
};
