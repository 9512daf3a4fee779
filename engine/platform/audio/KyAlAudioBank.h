#pragma once
// A loaded sound bank: its events and, once its sample data is loaded, one
// mixer buffer per sample. Made and destroyed by KyAlAudioSystem; main
// thread only.
#include "KyAudioBankData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KyAlAudioBank;
class KyAlAudioSystem;
class KyAlEventInstance;

// One event of a bank; lives as long as its bank.
class KyAlEventDescription {
public:
    const std::string& getPath() const { return m_path; }
    bool is3D() const { return m_data->is3d; }
    float getMinimumDistance() const { return m_data->minDistance; }
    float getMaximumDistance() const { return m_data->maxDistance; }
    const KyAudioEventData& getData() const { return *m_data; }
    KyAlAudioBank* getBank() const { return m_bank; }

    // A new, unstarted instance; null when the system has shut down.
    KyAlEventInstance* createInstance();
    // The live instances of this event (at most `capacity` are written);
    // answers the number written.
    int32_t getInstanceList(KyAlEventInstance** out, int32_t capacity) const;

private:
    friend class KyAlAudioBank;
    std::string m_path;
    const KyAudioEventData* m_data = nullptr;
    KyAlAudioBank* m_bank = nullptr;
};

class KyAlAudioBank {
public:
    KyAlAudioBank(KyAlAudioSystem* system, KyAudioBankData data, std::vector<std::string> strings);
    ~KyAlAudioBank();
    KyAlAudioBank(const KyAlAudioBank&) = delete;
    KyAlAudioBank& operator=(const KyAlAudioBank&) = delete;

    const std::string& getPath() const { return m_data.path; }
    KyAlAudioSystem* getSystem() const { return m_system; }

    // Makes the mixer buffers; events play only while they exist.
    void loadSampleData();
    void unloadSampleData();
    bool hasSampleData() const { return m_samplesLoaded; }
    // The mixer buffer of a sample, 0 while unloaded or unknown.
    uint32_t getBuffer(const std::string& sample) const;

    // A strings bank's paths ("event:/...", "bus:/..."); empty for a bank.
    int32_t getStringCount() const { return int32_t(m_strings.size()); }
    // False for an index out of range or a path that does not fit
    // `capacity` bytes with its terminator.
    bool getStringInfo(int32_t index, char* path, int32_t capacity) const;

    KyAlEventDescription* findEvent(const std::string& path);
    int32_t getEventList(KyAlEventDescription** out, int32_t capacity);
    const std::vector<std::string>& getBusPaths() const { return m_data.buses; }

private:
    KyAlAudioSystem* m_system;
    KyAudioBankData m_data;
    std::vector<std::string> m_strings;
    std::map<std::string, KyAlEventDescription> m_events;
    std::map<std::string, uint32_t> m_buffers;
    bool m_samplesLoaded = false;
};
