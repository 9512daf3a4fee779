/*
 * Records what is wanted of one playing event and holds its voice. start attaches the sample and
 * clears the flags, but sound begins only when the system's update applies the instance and sets
 * m_started. The playback state is read from the voice and the flags, without asking OpenAL.
 */
#include "KyAlEventInstance.h"

#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"

#include <AL/al.h>

#include <algorithm>

void KyAlEventInstance::start() {
    if (!m_description) return;
    const uint32_t buffer = m_description->getBank()->getBuffer(m_description->getData().sample);
    if (!buffer) return;
    // The old voice goes back first, so a restart works even at the voice limit.
    m_system->releaseSource(m_source);
    m_source = m_system->acquireSource();
    if (!m_source) return;
    alSourcei(m_source, AL_BUFFER, ALint(buffer));
    m_started = false;
    m_stopping = false;
    m_cueTriggered = false;
}

void KyAlEventInstance::stop(bool allowFadeout) {
    if (!m_source) return;
    // Only marks the instance; the next update frees the voice.
    if (allowFadeout) m_stopping = true;
    else m_system->releaseSource(m_source);
}

KyAudioPlaybackState KyAlEventInstance::getPlaybackState() const {
    if (!m_source) return KyAudioPlaybackState::Stopped;
    // Tested before m_started, so a stop ahead of the first update reads as Stopping.
    if (m_stopping) return KyAudioPlaybackState::Stopping;
    if (!m_started) return KyAudioPlaybackState::Starting;
    if (m_description && m_description->getData().sustain && !m_cueTriggered) return KyAudioPlaybackState::Sustaining;
    return KyAudioPlaybackState::Playing;
}

void KyAlEventInstance::triggerCue() {
    // Without sustain a cue is ignored, so it can't end a plain loop.
    if (m_description && m_description->getData().sustain) m_cueTriggered = true;
}

void KyAlEventInstance::setProperty(KyAudioEventProperty property, float value) {
    // Any negative value becomes -1, which makes the getters below use the event's own distance.
    float v = value < 0.0f ? -1.0f : value;
    if (property == KyAudioEventProperty::MinimumDistance) m_minDistance = v;
    else m_maxDistance = v;
}

float KyAlEventInstance::getProperty(KyAudioEventProperty property) const {
    return property == KyAudioEventProperty::MinimumDistance ? m_minDistance : m_maxDistance;
}

bool KyAlEventInstance::setParameterValue(const char* name, float value) {
    // Only parameters the event defines are accepted.
    if (!m_description || !name || !m_description->getData().parameters.count(name)) return false;
    m_parameters[name] = std::max(0.0f, std::min(1.0f, value));
    return true;
}

float KyAlEventInstance::getParameterValue(const char* name) const {
    auto it = name ? m_parameters.find(name) : m_parameters.end();
    return it == m_parameters.end() ? 0.0f : it->second;
}

float KyAlEventInstance::getMinimumDistance() const {
    if (m_minDistance >= 0.0f) return m_minDistance;
    return m_description ? m_description->getMinimumDistance() : 0.0f;
}

float KyAlEventInstance::getMaximumDistance() const {
    if (m_maxDistance >= 0.0f) return m_maxDistance;
    return m_description ? m_description->getMaximumDistance() : 0.0f;
}
