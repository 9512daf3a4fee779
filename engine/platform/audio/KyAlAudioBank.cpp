/*
 * Holds a bank's data and turns its samples into OpenAL buffers on request. The constructor makes
 * a description for each event, pointing into the bank's own data, and descriptions go through
 * their bank to the audio system to create or list instances. Loading fills m_buffers, which
 * getBuffer reads, and unloading empties it.
 */
#include "KyAlAudioBank.h"

#include "KyAlAudioSystem.h"

#include <AL/al.h>

#include <cstring>

KyAlEventInstance* KyAlEventDescription::createInstance() { return m_bank->getSystem()->createInstance(this); }

int32_t KyAlEventDescription::getInstanceList(KyAlEventInstance** out, int32_t capacity) const {
    return m_bank->getSystem()->getInstancesOf(this, out, capacity);
}

KyAlAudioBank::KyAlAudioBank(KyAlAudioSystem* system, KyAudioBankData data, std::vector<std::string> strings)
    : m_system(system), m_data(std::move(data)), m_strings(std::move(strings)) {
    for (const auto& [path, event] : m_data.events) {
        // Entries of a std::map stay in place as others are added, so pointers from findEvent and
        // getEventList last as long as the bank.
        KyAlEventDescription& d = m_events[path];
        d.m_path = path;
        // Points into the m_data member, not the moved-from argument; a copied bank would leave
        // this and m_bank aimed at the old one.
        d.m_data = &event;
        d.m_bank = this;
    }
}

KyAlAudioBank::~KyAlAudioBank() { unloadSampleData(); }

void KyAlAudioBank::loadSampleData() {
    if (m_samplesLoaded) return;
    m_samplesLoaded = true;
    for (const auto& [name, sample] : m_data.samples) {
        // A sample without PCM gets no buffer, so getBuffer answers 0 for it even while the bank
        // is loaded.
        if (sample.pcm.empty()) continue;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, sample.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sample.pcm.data(),
                     ALsizei(sample.pcm.size() * sizeof(int16_t)), sample.sampleRate);
        m_buffers[name] = buffer;
    }
}

void KyAlAudioBank::unloadSampleData() {
    if (!m_samplesLoaded) return;
    // OpenAL refuses to delete a buffer still attached to a source, so sources must release these
    // first.
    for (auto& [name, buffer] : m_buffers) alDeleteBuffers(1, &buffer);
    m_buffers.clear();
    m_samplesLoaded = false;
}

uint32_t KyAlAudioBank::getBuffer(const std::string& sample) const {
    auto it = m_buffers.find(sample);
    return it == m_buffers.end() ? 0 : it->second;
}

bool KyAlAudioBank::getStringInfo(int32_t index, char* path, int32_t capacity) const {
    if (index < 0 || index >= getStringCount() || !path || capacity <= 0) return false;
    const std::string& s = m_strings[size_t(index)];
    // The terminator needs a byte too: a path of 8 characters needs a capacity of 9.
    if (int32_t(s.size()) >= capacity) return false;
    std::memcpy(path, s.c_str(), s.size() + 1);
    return true;
}

KyAlEventDescription* KyAlAudioBank::findEvent(const std::string& path) {
    auto it = m_events.find(path);
    return it == m_events.end() ? nullptr : &it->second;
}

int32_t KyAlAudioBank::getEventList(KyAlEventDescription** out, int32_t capacity) {
    int32_t n = 0;
    for (auto& [path, d] : m_events) {
        if (n >= capacity) break;
        out[n++] = &d;
    }
    return n;
}
