#pragma once
// The audio component: owns the audio layer and everything every sound of
// the game shares. It runs the layer's update once a frame in the last tick
// phase, "Audio"; keeps the sorted event names of the last strings bank
// (offered by the audio event name property); remembers pause counts and
// fader levels per bus path, also for buses no bank defines yet, and applies
// them again after every bank load; counts master pauses; places up to 8
// listeners; and blends one environmental reverb every frame from the active
// reverb zones and the "Reverbs" preset table. Main thread only.
#include "KyAlAudioSystem.h"
#include "KyAudioTypes.h"
#include "KyDevMenu.h"
#include "KyNameSourceIF.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KyAlAudioBank;
class KyFastContainer;

class KyAudio final : public KySystemComponentT<KyAudio>, public KyNameSourceIF {
public:
    static constexpr const char* kComponentName = "KyAudio";
    // "event:/" + name must fit this buffer with its terminator.
    static constexpr int32_t kPathBufferSize = 256;
    static constexpr int32_t kMaxEventNameLength = kPathBufferSize - 8;

    // A reverb zone (the reverb entities): not owned; a zone removes itself
    // before it is destroyed.
    class KyReverbIF {
    public:
        virtual ~KyReverbIF() = default;
        // Index into the presets; zones with an index outside the table are
        // left out of the blend.
        virtual int32_t getReverbIndex() const = 0;
        // 1 in the zone's core, falling to 0 at its edge, 0 outside.
        virtual float getWeight(const KyVector3& position) const = 0;
    };

    struct ReverbPreset {
        KyReverbProperties properties = KyReverbProperties::generic();
        std::string name;
    };

    struct BusState {
        int32_t pauseCount = 0;
        float faderLevel = 1.0f;
    };

    // Where the reverb blend takes its listener from: the viewports of the
    // graphics layer above, installed by the program's wiring step.
    struct ListenerSource {
        int32_t (*getViewportCount)() = nullptr;
        // The eye position of viewport 0's camera; false without one.
        bool (*getViewportEye)(KyVector3& eye) = nullptr;
    };
    static void setListenerSource(const ListenerSource& source) { listenerSource() = source; }

    // Builds "event:/" + name into `path`; false (path empty) for a null
    // name or one longer than kMaxEventNameLength.
    static bool makeEventPath(const char* name, char (&path)[kPathBufferSize]);

    // Reads the output choice from KY_AUDIO_OUTPUT ("device", the default,
    // falling back to silent mixing without a device; "null"; or
    // "wave:<file>") and the voice count from the start-up parameters.
    bool init();
    bool init(const KyAlAudioSystem::Output& output, int32_t channels);
    void postInit() override;
    void release() override;
    KyAudio();
    ~KyAudio() override;

    bool isDolbySupported() const { return false; }
    bool isDolbyEnabled() const { return false; }
    void setDolbyEnabled(bool) {}

    // The layer's update at once, outside the tick (around level loads).
    void update();
    // The event's distances; false for an unknown or 2D event.
    bool getEventDistances(const char* name, float& minDistance, float& maxDistance) const;

    void pauseBus(const char* path);
    void unpauseBus(const char* path);
    void setBusVolume(const char* path, float level);
    void pauseMaster();
    void unpauseMaster();
    void setMasterVolume(float volume);
    void setListenerCount(int32_t count);
    void setListener(int32_t index, const KyVector3& position, const KyVector3& velocity, const KyVector3& forward,
                     const KyVector3& up);

    // After a bank's strings bank is loaded: the event names become that
    // bank's, and every remembered bus state is applied again.
    void onBankLoaded(KyAlAudioBank* stringsBank);

    void addReverb(KyReverbIF* zone) { m_reverbZones.push_back(zone); }
    void removeReverb(KyReverbIF* zone);
    void tick(float step);
    void updateReverbs();

    KyAlAudioSystem* getSystem() { return &m_system; }
    KyAlReverb* getReverb() const { return m_reverb; }
    const std::vector<ReverbPreset>& getPresets() const { return m_presets; }
    // Reads the "Reverbs" rows (row 0 the column names) into presets.
    static void readPresets(const KyFastContainer& rows, std::vector<ReverbPreset>& presets);
    void setPresets(std::vector<ReverbPreset> presets) { m_presets = std::move(presets); }
    // A development override: preset index to force; 0 forces nothing.
    void setForcedReverb(int32_t index) { m_forcedReverb = index; }
    const std::map<std::string, BusState>& getBusStates() const { return m_busStates; }
    int32_t getMasterPauseCount() const { return m_masterPauseCount; }

    int32_t getNameCount() const override { return int32_t(m_eventNames.size()); }
    const char* getName(int32_t index) const override;

private:
    void applyReverb(const KyReverbProperties& properties);

    KyAlAudioSystem m_system;
    std::map<std::string, BusState> m_busStates;
    int32_t m_masterPauseCount = 0;
    std::vector<std::string> m_eventNames;
    std::vector<KyReverbIF*> m_reverbZones;
    KyAlReverb* m_reverb = nullptr;
    bool m_reverbActive = false;
    uint32_t m_reverbHash = 0;
    int32_t m_forcedReverb = 0;
    std::vector<ReverbPreset> m_presets;
    std::vector<KyDevMenu::Choice> m_reverbChoices;  // the "Audio/Force Reverb" entry's list
    bool m_ticking = false;
    // The "Audio/Draw Emitters" development switch, shared by the process.
    inline static bool s_drawEmitters = false;

    static ListenerSource& listenerSource();
    bool m_warnedNoListenerSource = false;
};
