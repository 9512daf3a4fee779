#pragma once
// One playing (or ready) copy of an event. Created unstarted by its
// description; the holder calls release when done, after which the handle
// must not be used: the system frees the instance once it has stopped, so a
// released instance that still plays runs to its natural end. Changes reach
// the mixer at the next KyAlAudioSystem::update. Main thread only.
#include "KyAudioTypes.h"

#include <cstdint>
#include <map>
#include <string>

class KyAlEventDescription;
class KyAlAudioSystem;

class KyAlEventInstance {
public:
    KyAlEventInstance(KyAlAudioSystem* system, KyAlEventDescription* description)
        : m_system(system), m_description(description) {}

    // Starts (or restarts) the event. Nothing when its bank has gone or
    // holds no sample data, or when every mixer voice is busy.
    void start();
    // With fade-out the instance stops at the next update; without, at once.
    void stop(bool allowFadeout);
    void release() { m_released = true; }
    bool isReleased() const { return m_released; }

    KyAudioPlaybackState getPlaybackState() const;
    // The key-off cue: a sustained event stops looping and plays to its end.
    void triggerCue();

    void setVolume(float volume) { m_volume = volume; }
    float getVolume() const { return m_volume; }
    // A negative value gives the property back to the event's own setting.
    void setProperty(KyAudioEventProperty property, float value);
    // The instance's own value, -1 when it has none.
    float getProperty(KyAudioEventProperty property) const;
    void set3DAttributes(const KyAudio3dAttributes& attributes) { m_attributes = attributes; }
    const KyAudio3dAttributes& get3DAttributes() const { return m_attributes; }
    // False when the event has no parameter of that name. Values are
    // clamped to [0, 1].
    bool setParameterValue(const char* name, float value);
    float getParameterValue(const char* name) const;

    KyAlEventDescription* getDescription() const { return m_description; }

    // Effective distances: the instance's own where set, else the event's.
    float getMinimumDistance() const;
    float getMaximumDistance() const;

private:
    friend class KyAlAudioSystem;

    KyAlAudioSystem* m_system;
    KyAlEventDescription* m_description;  // null once its bank is unloaded
    uint32_t m_source = 0;                // mixer voice while playing
    bool m_released = false;
    bool m_started = false;
    bool m_stopping = false;
    bool m_cueTriggered = false;
    float m_volume = 1.0f;
    float m_minDistance = -1.0f;
    float m_maxDistance = -1.0f;
    KyAudio3dAttributes m_attributes;
    std::map<std::string, float> m_parameters;
};
