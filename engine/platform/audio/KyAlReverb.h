#pragma once
// The 3D reverb of the audio layer: an environment applied to 3D sounds
// while it is active and the listener is within its maximum distance of its
// position. Properties reach the mixer (an EFX reverb effect) at the next
// update. Created and released through KyAlAudioSystem; main thread only.
#include "KyAudioTypes.h"

#include <cstdint>

class KyAlReverb {
public:
    void set3DAttributes(const KyVector3& position, float minDistance, float maxDistance) {
        m_position = position;
        m_minDistance = minDistance;
        m_maxDistance = maxDistance;
    }
    void setProperties(const KyReverbProperties& properties) {
        m_properties = properties;
        m_dirty = true;
        ++m_setPropertiesCalls;
    }
    const KyReverbProperties& getProperties() const { return m_properties; }
    void setActive(bool active) {
        m_active = active;
        ++m_setActiveCalls;
    }
    bool getActive() const { return m_active; }

    const KyVector3& getPosition() const { return m_position; }
    float getMinDistance() const { return m_minDistance; }
    float getMaxDistance() const { return m_maxDistance; }

    // How often each setter ran, for callers that must not repeat calls.
    int32_t getSetPropertiesCalls() const { return m_setPropertiesCalls; }
    int32_t getSetActiveCalls() const { return m_setActiveCalls; }

private:
    friend class KyAlAudioSystem;
    KyReverbProperties m_properties = KyReverbProperties::off();
    KyVector3 m_position;
    float m_minDistance = 0.0f;
    float m_maxDistance = 0.0f;
    bool m_active = true;
    bool m_dirty = true;
    int32_t m_setPropertiesCalls = 0;
    int32_t m_setActiveCalls = 0;
};
