#pragma once
// Our audio layer over OpenAL Soft (with EFX reverb) and libsndfile: banks
// loaded from memory with their events and strings, event instances with
// volume, 3D attributes, distances, parameters and cues, buses with pause
// and fader, a master group, up to 8 listeners, one 3D reverb and streamed
// sounds. State set through the handles reaches the mixer in update, once a
// frame. Every handle stays owned by the system; release frees everything.
//
// Output: a sound device, or OpenAL Soft's loopback device that mixes only
// when asked (renderFrames, or in real time from update) and optionally
// writes what it mixes to a 16-bit stereo wave file. With no sound device
// (CI, headless) the device output falls back to the loopback device, so the
// layer behaves the same with or without sound hardware.
//
// Every 3D sound is placed relative to its nearest listener, so several
// listeners (split screen) each hear the sounds around them. Main thread only.
#include "KyAlBus.h"
#include "KyAlReverb.h"
#include "KyAudioTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KyAlAudioBank;
class KyAlEventDescription;
class KyAlEventInstance;
class KyAlStream;
class KyAlChannel;
struct ALCdevice_struct;
struct ALCcontext_struct;
struct sf_private_tag;

class KyAlAudioSystem {
public:
    static constexpr uint32_t kVersion = 0x10803;
    static constexpr int32_t kMaxListeners = 8;

    struct Output {
        bool loopback = false;           // mix only when asked, never on a device
        bool fallbackToLoopback = true;  // when no device opens
        bool realTime = true;            // loopback: update mixes the time since the last update
        std::string waveFile;            // loopback: write the mix here ("" = discard)
        int32_t sampleRate = 44100;
    };

    KyAlAudioSystem();
    ~KyAlAudioSystem();
    KyAlAudioSystem(const KyAlAudioSystem&) = delete;
    KyAlAudioSystem& operator=(const KyAlAudioSystem&) = delete;

    uint32_t getVersion() const { return kVersion; }
    // Opens the output with room for maxChannels voices. False when neither
    // a device nor the loopback device can be opened.
    bool initialize(int32_t maxChannels, const Output& output);
    bool isInitialized() const { return m_context != nullptr; }
    bool isLoopback() const { return m_loopback; }
    bool hasReverbEffect() const { return m_efxSlot != 0; }
    // Applies every change to the mixer, frees released instances that have
    // stopped, refills streams and, for real-time loopback output, mixes.
    void update();
    // Frees every bank, instance, stream and reverb and closes the output.
    void release();
    // Loopback only: mixes `frames` frames (stereo) now; answers the frames
    // mixed, 0 for device output.
    int32_t renderFrames(int32_t frames);

    // Banks: null when the bytes are neither a bank nor a strings bank, or
    // when a bank of the same path is loaded already.
    KyAlAudioBank* loadBankMemory(const uint8_t* data, uint32_t size, bool decompressSamples);
    void unloadBank(KyAlAudioBank* bank);
    int32_t getBankList(KyAlAudioBank** out, int32_t capacity) const;
    int32_t getBankCount() const { return int32_t(m_banks.size()); }

    // The event or bus of a loaded bank; null when none has it.
    KyAlEventDescription* getEvent(const char* path) const;
    KyAlBus* getBus(const char* path) const;

    void setMasterPaused(bool paused) { m_masterPaused = paused; }
    bool getMasterPaused() const { return m_masterPaused; }
    void setMasterVolume(float volume) { m_masterVolume = volume; }
    float getMasterVolume() const { return m_masterVolume; }

    // Clamped to [1, 8].
    void setNumListeners(int32_t count);
    int32_t getNumListeners() const { return m_listenerCount; }
    // False for an index outside [0, 8).
    bool setListenerAttributes(int32_t index, const KyAudio3dAttributes& attributes);
    const KyAudio3dAttributes& getListenerAttributes(int32_t index) const;

    KyAlReverb* createReverb3D();
    void releaseReverb(KyAlReverb* reverb);

    // Null when the bytes are no sound file the decoder reads.
    KyAlStream* createStream(const uint8_t* data, uint32_t size, bool loop);
    void releaseStream(KyAlStream* stream);
    // The stream's new channel; null without a free voice.
    KyAlChannel* playSound(KyAlStream* stream, bool paused);

    int32_t getChannelsPlaying() const;
    int32_t getLiveInstanceCount() const { return int32_t(m_instances.size()); }

    // For descriptions and instances of this layer.
    KyAlEventInstance* createInstance(KyAlEventDescription* description);
    int32_t getInstancesOf(const KyAlEventDescription* description, KyAlEventInstance** out,
                           int32_t capacity) const;
    uint32_t acquireSource();
    void releaseSource(uint32_t& source);

private:
    bool openOutput(const Output& output);
    void createReverbEffect();
    void applyReverb();
    void applyInstance(KyAlEventInstance& instance);
    void applyStreams();
    void busChain(const std::string& path, float& volume, bool& paused) const;
    void placeSource(uint32_t source, const KyAudio3dAttributes& attributes) const;
    void defineBuses(const KyAlAudioBank& bank, int32_t delta);

    ALCdevice_struct* m_device = nullptr;
    ALCcontext_struct* m_context = nullptr;
    bool m_loopback = false;
    bool m_realTime = true;
    int32_t m_sampleRate = 44100;
    int32_t m_maxVoices = 0;
    int32_t m_voicesInUse = 0;
    sf_private_tag* m_wave = nullptr;
    double m_lastUpdate = -1.0;
    // Frames mixed past what the last renderFrames call asked for, interleaved
    // stereo: the mixer always runs in whole blocks of kRenderBlock frames.
    std::vector<int16_t> m_renderCarry;

    std::vector<std::unique_ptr<KyAlAudioBank>> m_banks;  // in load order
    std::map<std::string, std::unique_ptr<KyAlBus>> m_buses;
    std::vector<std::unique_ptr<KyAlEventInstance>> m_instances;
    std::vector<std::unique_ptr<KyAlStream>> m_streams;
    std::vector<std::unique_ptr<KyAlReverb>> m_reverbs;

    bool m_masterPaused = false;
    float m_masterVolume = 1.0f;
    int32_t m_listenerCount = 1;
    KyAudio3dAttributes m_listeners[kMaxListeners];

    uint32_t m_efxEffect = 0;
    uint32_t m_efxSlot = 0;
    bool m_reverbAudible = false;
};
