#pragma once
// Holds at most one event instance and owns it. Creating replaces the held
// instance; release and the destructor end it, stopping it (with fade-out)
// first when stop-on-release is set, otherwise letting it play to its end.
// Creating never starts: the owner starts the instance when it wants the
// sound. Main thread only.
#include "KyAudioTypes.h"

class KyAlEventInstance;
struct KyAudioEventSettings;

class KyAudioEvent {
public:
    KyAudioEvent() = default;
    KyAudioEvent(const KyAudioEvent&) = delete;
    KyAudioEvent& operator=(const KyAudioEvent&) = delete;
    ~KyAudioEvent() { release(); }

    // False for an empty name, an unknown event, a name too long for the
    // event path or a failed creation; the holder is then empty.
    bool create(const char* name);
    bool createWithSettings(const KyAudioEventSettings& settings);
    void release();

    // Callers place the instance only while one is held.
    void setPosition(const KyVector3& position);
    void set3dAttributes(const KyVector3& position, const KyVector3& velocity);

    KyAlEventInstance* getInstance() const { return m_instance; }
    bool getStopOnRelease() const { return m_stopOnRelease; }
    void setStopOnRelease(bool stop) { m_stopOnRelease = stop; }
    // For binding the flag to a property.
    bool& stopOnReleaseFlag() { return m_stopOnRelease; }

private:
    bool m_stopOnRelease = true;
    KyAlEventInstance* m_instance = nullptr;
};
