/*
 * Connects the game to the audio layer and holds the state that outlives single sounds. init opens
 * the output, registers the tick and creates one reverb; postInit then loads the preset table and
 * fills the development menu. From there each tick blends the zones' presets into that reverb and
 * updates the layer. Bus pauses and fader levels are written both to the live bus and to
 * m_busStates, from which onBankLoaded restores them. release undoes init in reverse dependency
 * order: tick, reverb, layer.
 */
#include "KyAudio.h"

#include "KyAlAudioBank.h"
#include "KyAssetServiceIF.h"
#include "KyAudioEventNameProperty.h"
#include "KyDevMenu.h"
#include "KyDevStat.h"
#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyHash.h"
#include "KyStartupParams.h"
#include "KySys.h"
#include "KyTickManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Serves as the threshold for a single zone's weight and for the sum of all weights.
constexpr float kMinWeight = 1.1920929e-7f;  // 2^-23
constexpr char kEventPrefix[] = "event:/";
// Must equal the length of kEventPrefix without its terminator, as both the copy and the compare
// rely on it.
constexpr int32_t kEventPrefixLength = 7;

void logLine(const char* text) {
    if (KySys* sys = KySys::instance()) sys->printf("audio: %s\n", text);
}

// The order matters: readPresets stores the column named at position i in values()[i], so this
// list has to follow the layout of KyReverbProperties.
const char* const kPresetColumns[KyReverbProperties::kCount] = {
    "DecayTime", "EarlyDelay",   "LateDelay",         "HFReference",  "HFDecayRatio", "Diffusion",
    "Density",   "LowShelfFrequency", "LowShelfGain", "HighCut",      "EarlyLateMix", "WetLevel"};
}  // namespace

bool KyAudio::makeEventPath(const char* name, char (&path)[kPathBufferSize]) {
    path[0] = '\0';
    if (!name) return false;
    const size_t length = std::strlen(name);
    // The limit of 248 fills the buffer exactly: 7 characters of prefix, 248 of name and the
    // terminator make 256.
    if (length > size_t(kMaxEventNameLength)) return false;
    std::memcpy(path, kEventPrefix, kEventPrefixLength);
    // The extra byte copies the terminator along with the name.
    std::memcpy(path + kEventPrefixLength, name, length + 1);
    return true;
}

// ---- Lifecycle ----

bool KyAudio::init() {
    KyAlAudioSystem::Output output;
    // A value that matches neither form below, or no value, leaves the default output.
    // "wave:out.wav" mixes in loopback and passes "out.wav" as the file.
    const char* choice = std::getenv("KY_AUDIO_OUTPUT");
    if (choice && std::strcmp(choice, "null") == 0) {
        output.loopback = true;
    } else if (choice && std::strncmp(choice, "wave:", 5) == 0) {
        output.loopback = true;
        output.waveFile = choice + 5;
    }
    return init(output, KyStartupParams::current().audioChannels);
}

bool KyAudio::init(const KyAlAudioSystem::Output& output, int32_t channels) {
    // A layer older than the version this was built against is the one case in which init fails.
    if (m_system.getVersion() < KyAlAudioSystem::kVersion) return false;
    // Without any output the component still runs: every sound is silent.
    if (!m_system.initialize(channels, output)) logLine("no audio output could be opened; sounds are silent");
    else if (m_system.isLoopback() && !output.loopback) logLine("no sound device; mixing without output");
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyAudio::tick, "Audio");
        m_ticking = true;
    }
    m_reverb = m_system.createReverb3D();
    // A single reverb serves the whole world. The positions of the zones enter only through their
    // weights in updateReverbs.
    if (m_reverb) m_reverb->set3DAttributes(KyVector3(0, 0, 0), 1000000.0f, 1000000.0f);
    return true;
}

void KyAudio::postInit() {
    if (KyDevStat* stat = KyDevStat::instance()) stat->addPage("Audio", 10, 10, 80, 80);
    KyDevMenu* menu = KyDevMenu::instance();
    if (menu) menu->addBool("Audio/Draw Emitters", s_drawEmitters);
    KyAssetServiceIF* assets = KyAssetServiceIF::instance();
    if (!assets) return;
    KyAsset* sheet = assets->createAsset(KyAssetServiceIF::kSpreadsheetAssetType, "Reverbs", 0);
    if (!sheet) return;
    // The presets hold their own copies of names and numbers, so the sheet can be released
    // straight after.
    readPresets(assets->getSpreadsheetRows(sheet), m_presets);
    assets->releaseAsset(sheet);
    if (!menu || m_presets.empty()) return;
    // The menu keeps pointers into this list: it lives as long as the component.
    m_reverbChoices.clear();
    // Each choice carries its preset index, the value updateReverbs looks up. Index 0 is listed
    // too, but picking it forces nothing.
    for (size_t i = 0; i < m_presets.size(); ++i) m_reverbChoices.push_back({m_presets[i].name.c_str(), int32_t(i)});
    m_reverbChoices.push_back({nullptr, 0});
    menu->addIntChoice("Audio/Force Reverb", m_forcedReverb, m_reverbChoices.data());
}

// Columns are found by their header text, so their order in the sheet is free. A missing column,
// or a cell that is not a number, leaves the generic default of that property in place.
void KyAudio::readPresets(const KyFastContainer& rows, std::vector<ReverbPreset>& presets) {
    presets.clear();
    if (rows.size() < 1) return;
    const KyFastContainer header = rows[0];
    auto column = [&](const char* name) {
        // The first column with a matching name wins; -1 marks a missing one.
        for (int c = 0; c < header.size(); ++c)
            if (std::strcmp(header[c].asCString(), name) == 0) return c;
        return -1;
    };
    const int nameColumn = column("Name");
    int columns[KyReverbProperties::kCount];
    for (int i = 0; i < KyReverbProperties::kCount; ++i) columns[i] = column(kPresetColumns[i]);
    for (int r = 1; r < rows.size(); ++r) {
        const KyFastContainer row = rows[r];
        ReverbPreset preset;
        for (int i = 0; i < KyReverbProperties::kCount; ++i) {
            if (columns[i] < 0) continue;
            const KyFastContainer cell = row[columns[i]];
            float value = 0.0f;
            if ((cell.getType() == KyJsonContainer::kInt || cell.getType() == KyJsonContainer::kFloat) &&
                cell.getValue(value))
                preset.properties.values()[i] = value;
        }
        if (nameColumn >= 0 && row[nameColumn].getType() == KyJsonContainer::kString)
            preset.name = row[nameColumn].asCString();
        // Added even when none of its cells were usable, because zones refer to presets by index:
        // sheet row r must become preset r - 1.
        presets.push_back(std::move(preset));
    }
}

// The destructor calls this again, so the flag and the pointer are cleared to skip those steps the
// second time. The reverb goes before the system that created it.
void KyAudio::release() {
    if (m_ticking) {
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
        m_ticking = false;
    }
    if (m_reverb) m_system.releaseReverb(m_reverb);
    m_reverb = nullptr;
    m_system.release();
}

KyAudio::KyAudio() = default;

KyAudio::~KyAudio() {
    release();
}

// ---- Frame ----

void KyAudio::update() { m_system.update(); }

void KyAudio::tick(float) {
    // The reverb is set first so that the layer's update in this frame already sees it.
    updateReverbs();
    m_system.update();
}

// Compares a hash of the raw property bytes with that of the last call, so an unchanged blend is
// not sent to the layer every frame.
void KyAudio::applyReverb(const KyReverbProperties& properties) {
    const uint32_t hash = hashFnv32(&properties, int32_t(sizeof(properties)), kFnv32Basis);
    if (hash != m_reverbHash && m_reverb) m_reverb->setProperties(properties);
    m_reverbHash = hash;
}

KyAudio::ListenerSource& KyAudio::listenerSource() {
    // Being built on first use and not part of a component, the source can be installed before any
    // KyAudio exists.
    static ListenerSource source;
    return source;
}

void KyAudio::updateReverbs() {
    const ListenerSource& source = listenerSource();
    float total = 0.0f;
    float sums[KyReverbProperties::kCount] = {};
    if (!source.getViewportCount || !source.getViewportEye) {
        if (!m_warnedNoListenerSource && !m_reverbZones.empty()) {
            logLine("no viewport source installed; reverb zones are not heard");
            m_warnedNoListenerSource = true;
        }
    } else if (source.getViewportCount() == 1) {
        KyVector3 eye;
        if (source.getViewportEye(eye)) {
            for (KyReverbIF* zone : m_reverbZones) {
                const int32_t index = zone->getReverbIndex();
                if (index < 0 || index >= int32_t(m_presets.size())) continue;
                const float w = zone->getWeight(eye);
                // Written as a negated comparison so that a NaN weight is skipped too.
                if (!(w > kMinWeight)) continue;
                total += w;
                const float* p = m_presets[size_t(index)].properties.values();
                for (int i = 0; i < KyReverbProperties::kCount; ++i) sums[i] += w * p[i];
            }
        }
    }
    bool wanted = false;
    if (total > kMinWeight) {
        KyReverbProperties blend = KyReverbProperties::off();
        const KyReverbProperties offPreset = KyReverbProperties::off();
        const float* off = offPreset.values();
        // Weights adding up to 1 or more are normalised: values 4 and 1 with weights 1 and 0.5 sum
        // to 4.5, and 4.5 / 1.5 gives 3. Below 1 the "off" preset fills the rest: value 4 at
        // weight 0.25 with an off value of 2 gives 1 + 0.75 * 2 = 2.5, so a zone fades in without
        // a jump.
        for (int i = 0; i < KyReverbProperties::kCount; ++i)
            blend.values()[i] = total >= 1.0f ? sums[i] / total : sums[i] + (1.0f - total) * off[i];
        applyReverb(blend);
        wanted = true;
    }
    // Comes after the zone blend so that the forced preset has the last word, also where no zone
    // is near.
    if (m_forcedReverb > 0 && m_forcedReverb < int32_t(m_presets.size())) {
        applyReverb(m_presets[size_t(m_forcedReverb)].properties);
        wanted = true;
    }
    // The layer hears about the switch only when the state changes.
    if (wanted != m_reverbActive && m_reverb) {
        m_reverb->setActive(wanted);
        m_reverbActive = wanted;
    }
}

void KyAudio::removeReverb(KyReverbIF* zone) {
    auto it = std::find(m_reverbZones.begin(), m_reverbZones.end(), zone);
    if (it != m_reverbZones.end()) m_reverbZones.erase(it);
}

// ---- Events and buses ----

bool KyAudio::getEventDistances(const char* name, float& minDistance, float& maxDistance) const {
    char path[kPathBufferSize];
    if (!makeEventPath(name, path)) return false;
    const KyAlEventDescription* d = m_system.getEvent(path);
    if (!d || !d->is3D()) return false;
    minDistance = d->getMinimumDistance();
    maxDistance = d->getMaximumDistance();
    return true;
}

void KyAudio::pauseBus(const char* path) {
    // Looking the path up creates its entry, so a pause on a bus that does not exist yet is
    // remembered for onBankLoaded.
    BusState& state = m_busStates[path];
    ++state.pauseCount;
    if (KyAlBus* bus = m_system.getBus(path)) bus->setPaused(true);
}

void KyAudio::unpauseBus(const char* path) {
    BusState& state = m_busStates[path];
    // Pauses nest: after two pauses the first unpause takes the count from 2 to 1 and the bus
    // stays paused, and the second sees 1 and resumes it. The test reads the count before it is
    // lowered.
    const bool resumes = state.pauseCount == 1;
    --state.pauseCount;
    if (KyAlBus* bus = m_system.getBus(path); bus && resumes) bus->setPaused(false);
}

void KyAudio::setBusVolume(const char* path, float level) {
    m_busStates[path].faderLevel = level;
    if (KyAlBus* bus = m_system.getBus(path)) bus->setFaderLevel(level);
}

void KyAudio::pauseMaster() {
    ++m_masterPauseCount;
    m_system.setMasterPaused(true);
}

void KyAudio::unpauseMaster() {
    // The same nesting as for a bus: only the unpause that matches the first pause resumes.
    const bool resumes = m_masterPauseCount == 1;
    --m_masterPauseCount;
    if (resumes) m_system.setMasterPaused(false);
}

void KyAudio::setMasterVolume(float volume) { m_system.setMasterVolume(volume); }

void KyAudio::setListenerCount(int32_t count) { m_system.setNumListeners(count); }

void KyAudio::setListener(int32_t index, const KyVector3& position, const KyVector3& velocity,
                          const KyVector3& forward, const KyVector3& up) {
    if (index < 0 || index > 7) return;
    m_system.setListenerAttributes(index, KyAudio3dAttributes{position, velocity, forward, up});
}

// A null strings bank empties the name list, yet the bus states are still applied.
void KyAudio::onBankLoaded(KyAlAudioBank* stringsBank) {
    m_eventNames.clear();
    if (stringsBank) {
        char path[kPathBufferSize];
        for (int32_t i = 0; i < stringsBank->getStringCount(); ++i) {
            if (!stringsBank->getStringInfo(i, path, kPathBufferSize)) continue;
            // Paths without the event prefix are left out, and the prefix is cut off so that the
            // names match what makeEventPath expects.
            if (std::strncmp(path, kEventPrefix, kEventPrefixLength) != 0) continue;
            m_eventNames.emplace_back(path + kEventPrefixLength);
        }
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(m_eventNames.begin(), m_eventNames.end());
    m_eventNames.erase(std::unique(m_eventNames.begin(), m_eventNames.end()), m_eventNames.end());
    for (const auto& [path, state] : m_busStates) {
        if (KyAlBus* bus = m_system.getBus(path.c_str())) {
            bus->setPaused(state.pauseCount > 0);
            bus->setFaderLevel(state.faderLevel);
        }
    }
}

// The pointer refers to a string in m_eventNames and ends with the next onBankLoaded. An index out
// of range gives null.
const char* KyAudio::getName(int32_t index) const {
    return index >= 0 && index < getNameCount() ? m_eventNames[size_t(index)].c_str() : nullptr;
}
