/*
 * Turns the state kept in banks, buses, instances, streams and listeners into OpenAL calls. A
 * loaded bank makes its events and buses findable, starting an instance takes a voice and attaches
 * a sample, and update then sets gain, pitch, place and pause and plays it. Update goes in a fixed
 * order: master gain, reverb, instances, streams, and last the real-time loopback mix, so each mix
 * holds the changes of its frame. Instances and streams draw on one voice count, m_voicesInUse,
 * capped at m_maxVoices. The calls need the context that initialize makes current, so release
 * empties everything before it destroys that context.
 */
#define AL_ALEXT_PROTOTYPES
#include "KyAlAudioSystem.h"

#include "KyAlAudioBank.h"
#include "KyAlEventInstance.h"
#include "KyAlStream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <sndfile.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {
// Steady clock, so the difference of two readings is never negative when the wall clock is set
// back.
double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

KyVector3 sub(const KyVector3& a, const KyVector3& b) { return a - b; }
// A vector too short to have a direction gives the fallback instead of a division by almost zero.
KyVector3 normalized(const KyVector3& v, const KyVector3& fallback) {
    float len = std::sqrt(dot(v, v));
    return len > 1e-6f ? KyVector3{v.x / len, v.y / len, v.z / len} : fallback;
}
float clampf(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
// 0.05 is 1/20, the amplitude rule for decibels: 0 dB gives 1, -20 dB gives 0.1.
float dbToLinear(float db) { return std::pow(10.0f, db * 0.05f); }

// The sound library's own reports of a missing device (its log, and the
// errors of the ALSA library it probes) go to standard error as many lines;
// the audio service says it in one line of its own instead. KY_AUDIO_VERBOSE=1
// keeps them. The ALSA library is opened here only to install a silent error
// handler: the sound library opens the same instance when it probes.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietDeviceProbe() {
    // The static makes the lambda run on the first call only, however often an output is opened.
    static const bool done = [] {
        if (const char* verbose = std::getenv("KY_AUDIO_VERBOSE"); verbose && *verbose == '1') return true;
        // The last argument 0 leaves a log level alone that the environment already sets.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // Without this library dlopen gives null and the step is skipped; there is then no handler
        // to replace.
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&silentAlsaError);
            // Kept open for the rest of the run: the handler lives in it.
        }
        return true;
    }();
    (void)done;
}
}  // namespace

// ---- Output ----

KyAlAudioSystem::KyAlAudioSystem() = default;
KyAlAudioSystem::~KyAlAudioSystem() { release(); }

// Starts from nothing each time: a second call first releases the old output, and with it every
// handle given out. The voice limit and sample rate are set before openOutput, which builds the
// context attributes from them.
bool KyAlAudioSystem::initialize(int32_t maxChannels, const Output& output) {
    release();
    m_maxVoices = std::max(1, maxChannels);
    m_realTime = output.realTime;
    m_sampleRate = std::max(8000, output.sampleRate);
    if (!openOutput(output)) return false;
    // With this model and a rolloff of 1 the gain is reference / distance between the two
    // distances: reference 2 heard from 8 gives 0.25. Past the maximum distance it falls no
    // further, so a far sound is quiet but not silent.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    createReverbEffect();
    // Tests m_loopback rather than output.loopback, so the file is also written when a missing
    // device led to the fallback. If it can't be opened, m_wave is null and renderFrames mixes
    // without writing.
    if (m_loopback && !output.waveFile.empty()) {
        SF_INFO info{};
        info.samplerate = m_sampleRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        m_wave = sf_open(output.waveFile.c_str(), SFM_WRITE, &info);
    }
    // Negative means no update yet: the first update then only notes the time and mixes nothing.
    m_lastUpdate = -1.0;
    return true;
}

// Tries the device first unless loopback is asked for, then the loopback device. Each failed
// attempt undoes its own part, so on false both pointers are null and isInitialized stays false.
bool KyAlAudioSystem::openOutput(const Output& output) {
    const ALCint voices = m_maxVoices;
    if (!output.loopback) {
        quietDeviceProbe();
        m_device = alcOpenDevice(nullptr);
        if (m_device) {
            const ALCint attrs[] = {ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES, 8, 0};
            m_context = alcCreateContext(m_device, attrs);
            if (m_context && alcMakeContextCurrent(m_context)) return true;
            // The context goes before its device, and both pointers are cleared because the
            // loopback attempt below reuses them.
            if (m_context) alcDestroyContext(m_context);
            alcCloseDevice(m_device);
            m_context = nullptr;
            m_device = nullptr;
        }
        if (!output.fallbackToLoopback) return false;
    }
    m_device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!m_device) return false;
    // Short stereo at m_sampleRate must match the int16_t pairs that renderFrames reads and the
    // header of the wave file. HRTF is off so that the mix stays plain stereo.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, m_sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                            ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES, 8, 0};
    m_context = alcCreateContext(m_device, attrs);
    if (!m_context || !alcMakeContextCurrent(m_context)) {
        if (m_context) alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        return false;
    }
    m_loopback = true;
    return true;
}

// Takes things down in order of use: voices before the banks whose samples they play, the effect
// objects while the context is still current, the context before its device. Without a context it
// returns at once, so a repeated call does nothing.
void KyAlAudioSystem::release() {
    if (!m_context) return;
    for (auto& instance : m_instances) releaseSource(instance->m_source);
    m_instances.clear();
    m_streams.clear();
    m_banks.clear();
    m_buses.clear();
    m_reverbs.clear();
    if (m_efxSlot) alDeleteAuxiliaryEffectSlots(1, &m_efxSlot);
    if (m_efxEffect) alDeleteEffects(1, &m_efxEffect);
    m_efxSlot = m_efxEffect = 0;
    if (m_wave) sf_close(m_wave);
    m_wave = nullptr;
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
    m_context = nullptr;
    m_device = nullptr;
    m_loopback = false;
    m_renderCarry.clear();
    m_voicesInUse = 0;
    // Master and listener settings return to their defaults, so they do not carry over into the
    // next initialize.
    m_masterPaused = false;
    m_masterVolume = 1.0f;
    m_listenerCount = 1;
    for (auto& l : m_listeners) l = KyAudio3dAttributes();
}

// The loopback mixer is only ever asked for whole blocks of a fixed size:
// OpenAL Soft's reverb overruns its buffers now and then when it is fed
// arbitrary sample counts, and fixed blocks also make the mix independent of
// how the caller slices time. What a block mixes beyond the request is kept
// and handed out first next time, so every call still gets exactly `frames`.
int32_t KyAlAudioSystem::renderFrames(int32_t frames) {
    if (!m_loopback || frames <= 0) return 0;
    constexpr int32_t kRenderBlock = 256;
    std::vector<int16_t> mix(size_t(frames) * 2);
    // The carry holds samples, two per frame, hence the half. Asked for 100 frames with no carry,
    // one block is mixed, 100 go out and 156 stay; a next request for 300 takes those 156, then
    // 144 of a new block, and keeps 112.
    int32_t done = std::min(frames, int32_t(m_renderCarry.size() / 2));
    std::copy_n(m_renderCarry.begin(), size_t(done) * 2, mix.begin());
    m_renderCarry.erase(m_renderCarry.begin(), m_renderCarry.begin() + ptrdiff_t(done) * 2);
    int16_t block[kRenderBlock * 2];
    while (done < frames) {
        alcRenderSamplesSOFT(m_device, block, kRenderBlock);
        const int32_t n = std::min(frames - done, kRenderBlock);
        std::copy_n(block, size_t(n) * 2, mix.begin() + ptrdiff_t(done) * 2);
        // Keeps the unused tail of the block. For a block used whole, n is 256 and the range is
        // empty, so only the last block can leave a carry.
        m_renderCarry.insert(m_renderCarry.end(), block + n * 2, block + kRenderBlock * 2);
        done += n;
    }
    // Only the frames handed out are written; carried ones reach the file with the call that hands
    // them out.
    if (m_wave) sf_writef_short(m_wave, mix.data(), frames);
    return frames;
}

// ---- Banks ----

KyAlAudioBank* KyAlAudioSystem::loadBankMemory(const uint8_t* data, uint32_t size, bool /*decompressSamples*/) {
    // The bytes are tried as a strings bank first and as an ordinary bank only if that fails, so
    // one KyAlAudioBank holds either strings or bank data. Nothing is added to m_banks until
    // parsing has succeeded.
    if (!m_context) return nullptr;
    std::string error;
    std::vector<std::string> strings;
    KyAudioBankData bank;
    if (!KyAudioBankData::parseStrings(data, size, strings, error)) {
        // Drops whatever the failed attempt may have put in the list, since a non-zero string
        // count marks a strings bank in defineBuses.
        strings.clear();
        // Samples are always kept decoded in the mixer, so both load modes
        // decode here.
        if (!bank.parse(data, size, true, error)) return nullptr;
        for (const auto& loaded : m_banks)
            if (loaded->getPath() == bank.path) return nullptr;
    }
    m_banks.push_back(std::make_unique<KyAlAudioBank>(this, std::move(bank), std::move(strings)));
    defineBuses(*m_banks.back(), +1);
    return m_banks.back().get();
}

// Instances of the bank's events outlive it as silent handles: with a null description update
// passes over them and start does nothing. Their voices are given back first, because they play
// buffers of this bank.
void KyAlAudioSystem::unloadBank(KyAlAudioBank* bank) {
    auto it = std::find_if(m_banks.begin(), m_banks.end(), [&](const auto& b) { return b.get() == bank; });
    if (it == m_banks.end()) return;
    for (auto& instance : m_instances) {
        KyAlEventInstance& i = *instance;
        if (i.m_description && i.m_description->getBank() == bank) {
            releaseSource(i.m_source);
            i.m_description = nullptr;
        }
    }
    // Must come before the erase, as it reads the bus paths from the bank.
    defineBuses(*bank, -1);
    m_banks.erase(it);
}

// Counts for each bus how many loaded banks define it. With two banks listing "bus:/game" the
// count is 2, and unloading one leaves 1, so getBus still finds it. At 0 the KyAlBus stays in the
// map but hidden, so its pause and fader are there again when a bank brings it back.
void KyAlAudioSystem::defineBuses(const KyAlAudioBank& bank, int32_t delta) {
    if (bank.getStringCount() > 0 && bank.getBusPaths().empty()) return;  // a strings bank defines nothing
    auto define = [&](const std::string& path) {
        auto& bus = m_buses[path];
        if (!bus) bus = std::make_unique<KyAlBus>(path);
        bus->m_definedBy += delta;
    };
    // Each bank with events defines the master bus, listed or not; the loop skips it so that one
    // bank can't count it twice.
    define("bus:/");
    for (const std::string& path : bank.getBusPaths())
        if (path != "bus:/") define(path);
}

int32_t KyAlAudioSystem::getBankList(KyAlAudioBank** out, int32_t capacity) const {
    int32_t n = 0;
    for (const auto& bank : m_banks) {
        if (n >= capacity) break;
        out[n++] = bank.get();
    }
    return n;
}

// Banks are searched in load order, so when two hold the same path the one loaded first answers.
KyAlEventDescription* KyAlAudioSystem::getEvent(const char* path) const {
    if (!path) return nullptr;
    for (const auto& bank : m_banks)
        if (KyAlEventDescription* d = bank->findEvent(path)) return d;
    return nullptr;
}

KyAlBus* KyAlAudioSystem::getBus(const char* path) const {
    if (!path) return nullptr;
    auto it = m_buses.find(path);
    return it != m_buses.end() && it->second->m_definedBy > 0 ? it->second.get() : nullptr;
}

// Multiplies the faders and joins the pauses from the given bus up to the master bus: faders of
// 0.5 on two levels give 0.25, and one paused level pauses all below it. A level that no loaded
// bank defines is passed over without effect.
void KyAlAudioSystem::busChain(const std::string& path, float& volume, bool& paused) const {
    volume = 1.0f;
    paused = false;
    std::string p = path;
    for (;;) {
        if (const KyAlBus* bus = getBus(p.c_str())) {
            volume *= bus->m_fader;
            paused = paused || bus->m_paused;
        }
        if (p == "bus:/") break;
        // Cuts one level per round. In "bus:/game/boats" the last slash is at 9, leaving
        // "bus:/game"; there it is at 4, the slash of "bus:/" itself, so the master bus comes next
        // and ends the walk.
        size_t cut = p.find_last_of('/');
        p = cut <= 4 ? "bus:/" : p.substr(0, cut);
    }
}

// ---- Listeners ----

void KyAlAudioSystem::setNumListeners(int32_t count) { m_listenerCount = std::max(1, std::min(kMaxListeners, count)); }

bool KyAlAudioSystem::setListenerAttributes(int32_t index, const KyAudio3dAttributes& attributes) {
    if (index < 0 || index >= kMaxListeners) return false;
    m_listeners[index] = attributes;
    return true;
}

// An index out of range is clamped instead of refused, so the reference is always valid: -1 reads
// listener 0 and 9 reads listener 7.
const KyAudio3dAttributes& KyAlAudioSystem::getListenerAttributes(int32_t index) const {
    return m_listeners[std::max(0, std::min(kMaxListeners - 1, index))];
}

// Places a 3D sound in the frame of its nearest listener (OpenAL's listener
// stays at the origin facing -Z with +Y up, so +X is to the right).
void KyAlAudioSystem::placeSource(uint32_t source, const KyAudio3dAttributes& a) const {
    int32_t nearest = 0;
    // Negative marks that no listener has been measured yet; a real squared distance can't be
    // negative.
    float best = -1.0f;
    for (int32_t i = 0; i < m_listenerCount; ++i) {
        KyVector3 d = sub(a.position, m_listeners[i].position);
        // Squared distances order the same way as distances, so no root is needed. With a tie the
        // lower index wins.
        float dist = dot(d, d);
        if (best < 0.0f || dist < best) {
            best = dist;
            nearest = i;
        }
    }
    const KyAudio3dAttributes& l = m_listeners[nearest];
    // The fallbacks describe a listener facing +Y with +Z up, whose right side is then +X, so
    // unset attributes still give a usable frame.
    const KyVector3 forward = normalized(l.forward, {0, 1, 0});
    const KyVector3 up = normalized(l.up, {0, 0, 1});
    const KyVector3 right = normalized(cross(forward, up), {1, 0, 0});
    const KyVector3 rel = sub(a.position, l.position);
    const KyVector3 vel = sub(a.velocity, l.velocity);
    // For that default listener at the origin, a sound at (3, 4, 0) is 3 to the right and 4 ahead
    // and is sent as (3, 0, -4).
    alSource3f(source, AL_POSITION, dot(rel, right), dot(rel, up), -dot(rel, forward));
    // Velocity is taken relative to the listener and turned into the same frame, since OpenAL's
    // own listener does not move and Doppler shift must come from the source alone.
    alSource3f(source, AL_VELOCITY, dot(vel, right), dot(vel, up), -dot(vel, forward));
}

// ---- Reverb ----

KyAlReverb* KyAlAudioSystem::createReverb3D() {
    if (!m_context) return nullptr;
    m_reverbs.push_back(std::make_unique<KyAlReverb>());
    return m_reverbs.back().get();
}

// A pointer that is not in the list matches nothing and changes nothing.
void KyAlAudioSystem::releaseReverb(KyAlReverb* reverb) {
    m_reverbs.erase(std::remove_if(m_reverbs.begin(), m_reverbs.end(), [&](const auto& r) { return r.get() == reverb; }),
                    m_reverbs.end());
}

// Leaves both ids 0 when effects are not available, which the rest of the class reads as no
// reverb.
void KyAlAudioSystem::createReverbEffect() {
    if (!alcIsExtensionPresent(m_device, "ALC_EXT_EFX")) return;
    // Clears an older error, so the check below speaks only of the two calls before it.
    alGetError();
    alGenEffects(1, &m_efxEffect);
    alGenAuxiliaryEffectSlots(1, &m_efxSlot);
    if (alGetError() != AL_NO_ERROR) {
        m_efxEffect = m_efxSlot = 0;
        return;
    }
    alEffecti(m_efxEffect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    // The richer EAX type is tried first; if it is refused the standard reverb is set. applyReverb
    // asks the effect which one it got.
    if (alGetError() != AL_NO_ERROR) alEffecti(m_efxEffect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
}

// Maps the twelve properties onto the EFX reverb, clamping each to the
// effect's range; the mixer gets the effect again only after a change.
void KyAlAudioSystem::applyReverb() {
    // Only the first reverb in the list drives the effect; further ones have no influence while it
    // exists.
    KyAlReverb* reverb = m_reverbs.empty() ? nullptr : m_reverbs.front().get();
    bool audible = false;
    if (reverb && reverb->m_active) {
        const KyVector3 d = sub(m_listeners[0].position, reverb->m_position);
        audible = std::sqrt(dot(d, d)) <= reverb->m_maxDistance;
    }
    // Worked out on every update, before the early return, because the first listener can cross
    // the reverb's maximum distance without a property changing. The answer is yes or no, with no
    // fade at the edge.
    m_reverbAudible = audible && m_efxSlot != 0;
    if (!reverb || !reverb->m_dirty || !m_efxSlot) return;
    reverb->m_dirty = false;
    const KyReverbProperties& p = reverb->m_properties;
    ALint type = 0;
    alGetEffecti(m_efxEffect, AL_EFFECT_TYPE, &type);
    // Property units are converted on the way: percent times 0.01, milliseconds times 0.001,
    // decibels through dbToLinear. A decay time of 1500 becomes 1.5 seconds.
    const float mix = clampf(p.earlyLateMix * 0.01f, 0.0f, 1.0f);
    const float wet = dbToLinear(p.wetLevel);
    if (type == AL_EFFECT_EAXREVERB) {
        alEffectf(m_efxEffect, AL_EAXREVERB_DECAY_TIME, clampf(p.decayTime * 0.001f, 0.1f, 20.0f));
        alEffectf(m_efxEffect, AL_EAXREVERB_REFLECTIONS_DELAY, clampf(p.earlyDelay * 0.001f, 0.0f, 0.3f));
        alEffectf(m_efxEffect, AL_EAXREVERB_LATE_REVERB_DELAY, clampf(p.lateDelay * 0.001f, 0.0f, 0.1f));
        alEffectf(m_efxEffect, AL_EAXREVERB_HFREFERENCE, clampf(p.hfReference, 1000.0f, 20000.0f));
        alEffectf(m_efxEffect, AL_EAXREVERB_DECAY_HFRATIO, clampf(p.hfDecayRatio * 0.01f, 0.1f, 2.0f));
        alEffectf(m_efxEffect, AL_EAXREVERB_DIFFUSION, clampf(p.diffusion * 0.01f, 0.0f, 1.0f));
        alEffectf(m_efxEffect, AL_EAXREVERB_DENSITY, clampf(p.density * 0.01f, 0.0f, 1.0f));
        alEffectf(m_efxEffect, AL_EAXREVERB_LFREFERENCE, clampf(p.lowShelfFrequency, 20.0f, 1000.0f));
        alEffectf(m_efxEffect, AL_EAXREVERB_GAINLF, clampf(dbToLinear(p.lowShelfGain), 0.0f, 1.0f));
        alEffectf(m_efxEffect, AL_EAXREVERB_GAINHF, clampf(p.highCut / 20000.0f, 0.0f, 1.0f));
        // The mix splits a total gain of 2 between early and late sound: 50 gives 1 and 1, 100
        // gives 0 and 2.
        alEffectf(m_efxEffect, AL_EAXREVERB_REFLECTIONS_GAIN, clampf(2.0f * (1.0f - mix), 0.0f, 3.16f));
        alEffectf(m_efxEffect, AL_EAXREVERB_LATE_REVERB_GAIN, clampf(2.0f * mix, 0.0f, 10.0f));
        alEffectf(m_efxEffect, AL_EAXREVERB_GAIN, clampf(wet, 0.0f, 1.0f));
    } else {
        // The standard type has no high or low reference frequency and no low-frequency gain, so
        // those properties are dropped; the early/late mix is not applied here either.
        alEffectf(m_efxEffect, AL_REVERB_DECAY_TIME, clampf(p.decayTime * 0.001f, 0.1f, 20.0f));
        alEffectf(m_efxEffect, AL_REVERB_REFLECTIONS_DELAY, clampf(p.earlyDelay * 0.001f, 0.0f, 0.3f));
        alEffectf(m_efxEffect, AL_REVERB_LATE_REVERB_DELAY, clampf(p.lateDelay * 0.001f, 0.0f, 0.1f));
        alEffectf(m_efxEffect, AL_REVERB_DECAY_HFRATIO, clampf(p.hfDecayRatio * 0.01f, 0.1f, 2.0f));
        alEffectf(m_efxEffect, AL_REVERB_DIFFUSION, clampf(p.diffusion * 0.01f, 0.0f, 1.0f));
        alEffectf(m_efxEffect, AL_REVERB_DENSITY, clampf(p.density * 0.01f, 0.0f, 1.0f));
        alEffectf(m_efxEffect, AL_REVERB_GAINHF, clampf(p.highCut / 20000.0f, 0.0f, 1.0f));
        alEffectf(m_efxEffect, AL_REVERB_GAIN, clampf(wet, 0.0f, 1.0f));
    }
    // A slot copies the effect when it is attached, so edits to the effect are not heard until it
    // is attached again.
    alAuxiliaryEffectSloti(m_efxSlot, AL_EFFECTSLOT_EFFECT, ALint(m_efxEffect));
}

// ---- Voices and instances ----

uint32_t KyAlAudioSystem::acquireSource() {
    // Answers 0 when no voice is to be had, either at the limit or because OpenAL refuses a source
    // below it. The count rises only on success, and releaseSource lowers it again.
    if (!m_context || m_voicesInUse >= m_maxVoices) return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++m_voicesInUse;
    return source;
}

// Takes the caller's variable by reference and zeroes it, so a second call returns early and the
// voice is counted back only once.
void KyAlAudioSystem::releaseSource(uint32_t& source) {
    if (!source) return;
    alSourceStop(source);
    // Takes the buffer, or a whole queue of them, off the source, since OpenAL won't delete a
    // buffer that is still attached to one.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    source = 0;
    --m_voicesInUse;
}

KyAlEventInstance* KyAlAudioSystem::createInstance(KyAlEventDescription* description) {
    if (!m_context || !description) return nullptr;
    // The vector holds pointers, so handles given out stay valid when it grows.
    m_instances.push_back(std::make_unique<KyAlEventInstance>(this, description));
    return m_instances.back().get();
}

int32_t KyAlAudioSystem::getInstancesOf(const KyAlEventDescription* description, KyAlEventInstance** out,
                                        int32_t capacity) const {
    int32_t n = 0;
    for (const auto& i : m_instances)
        if (i->m_description == description && !i->m_released && n < capacity) out[n++] = i.get();
    return n;
}

// Brings one voice in line with its instance. The caller must make sure m_description is not null.
void KyAlAudioSystem::applyInstance(KyAlEventInstance& i) {
    // A stop with fade-out ends here at the next update, as a plain stop.
    if (i.m_source && i.m_stopping) {
        releaseSource(i.m_source);
        i.m_stopping = false;
    }
    if (!i.m_source) return;
    ALint state = AL_STOPPED;
    alGetSourcei(i.m_source, AL_SOURCE_STATE, &state);
    // A source reads as stopped only after it has played to its end; a fresh one reads as initial.
    // The voice is then freed and the instance can be started again.
    if (state == AL_STOPPED && i.m_started) {
        releaseSource(i.m_source);
        return;
    }
    const KyAudioEventData& e = i.m_description->getData();
    float busVolume = 1.0f;
    bool busPaused = false;
    busChain(e.bus, busVolume, busPaused);
    float pitch = 1.0f, paramVolume = 1.0f;
    for (const auto& [name, range] : e.parameters) {
        auto it = i.m_parameters.find(name);
        const float v = it == i.m_parameters.end() ? 0.0f : it->second;
        // Goes linearly from the low to the high end of the range: pitch 1 to 2 at 0.25 gives
        // 1.25. A parameter never set counts as 0, the low end, and several parameters multiply.
        pitch *= range.pitch[0] + (range.pitch[1] - range.pitch[0]) * v;
        paramVolume *= range.volume[0] + (range.volume[1] - range.volume[0]) * v;
    }
    alSourcef(i.m_source, AL_GAIN, std::max(0.0f, i.m_volume * e.volume * paramVolume * busVolume));
    alSourcef(i.m_source, AL_PITCH, clampf(pitch, 0.25f, 4.0f));
    // Once the cue is triggered looping goes off, so the current pass runs to its end and the
    // stopped test above frees the voice.
    alSourcei(i.m_source, AL_LOOPING, (e.loop || e.sustain) && !i.m_cueTriggered ? AL_TRUE : AL_FALSE);
    // Positions are given in the listener's frame, so they must be read as relative; a sound that
    // is not 3D sits at the origin with no rolloff.
    alSourcei(i.m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    if (e.is3d) {
        placeSource(i.m_source, i.m_attributes);
        alSourcef(i.m_source, AL_REFERENCE_DISTANCE, std::max(0.001f, i.getMinimumDistance()));
        alSourcef(i.m_source, AL_MAX_DISTANCE, std::max(0.001f, i.getMaximumDistance()));
        alSourcef(i.m_source, AL_ROLLOFF_FACTOR, 1.0f);
        if (m_efxSlot)
            alSource3i(i.m_source, AL_AUXILIARY_SEND_FILTER, m_reverbAudible ? ALint(m_efxSlot) : AL_EFFECTSLOT_NULL, 0,
                       AL_FILTER_NULL);
    } else {
        alSource3f(i.m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(i.m_source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    const bool paused = busPaused || m_masterPaused;
    if (paused && state == AL_PLAYING) alSourcePause(i.m_source);
    // Covers both a first start and a resume. An instance started under a pause stays in the
    // initial state, so it is not taken for finished and starts when the pause ends.
    if (!paused && (state != AL_PLAYING)) alSourcePlay(i.m_source);
    i.m_started = true;
}

void KyAlAudioSystem::update() {
    if (!m_context) return;
    alListenerf(AL_GAIN, std::max(0.0f, m_masterVolume));
    // Must run before the instances, which read m_reverbAudible to choose their reverb send.
    applyReverb();
    for (auto& instance : m_instances)
        if (instance->m_description) applyInstance(*instance);
    // Drops released instances only once they hold no voice, so a released sound plays out, and a
    // looping one stays until it is stopped. The handle is dead after this.
    m_instances.erase(std::remove_if(m_instances.begin(), m_instances.end(),
                                     [](const auto& i) { return i->m_released && !i->m_source; }),
                      m_instances.end());
    applyStreams();
    if (m_loopback && m_realTime) {
        const double now = nowSeconds();
        if (m_lastUpdate >= 0.0) {
            // After a long stall at most a quarter of a second is made up, 11025 frames at 44100
            // Hz, instead of one huge mix.
            const double step = std::min(0.25, now - m_lastUpdate);
            renderFrames(int32_t(step * m_sampleRate));
        }
        m_lastUpdate = now;
    }
}

// ---- Streams ----

KyAlStream* KyAlAudioSystem::createStream(const uint8_t* data, uint32_t size, bool loop) {
    if (!m_context) return nullptr;
    auto stream = std::make_unique<KyAlStream>();
    if (!stream->open(data, size, loop)) return nullptr;
    m_streams.push_back(std::move(stream));
    return m_streams.back().get();
}

void KyAlAudioSystem::releaseStream(KyAlStream* stream) {
    auto it = std::find_if(m_streams.begin(), m_streams.end(), [&](const auto& s) { return s.get() == stream; });
    if (it == m_streams.end()) return;
    // The channel is stopped while its stream still exists; the erase then ends both handles.
    if (KyAlChannel* c = stream->m_channel.get()) c->stop();
    m_streams.erase(it);
}

// A stream has one channel at a time, so playing it again ends the old one and its pointer, even
// if no voice is then found. Unlike an instance, the sound starts here without waiting for update.
KyAlChannel* KyAlAudioSystem::playSound(KyAlStream* stream, bool paused) {
    if (!stream) return nullptr;
    if (KyAlChannel* old = stream->m_channel.get()) old->stop();
    stream->m_channel.reset();
    uint32_t source = acquireSource();
    if (!source) return nullptr;
    auto channel = std::make_unique<KyAlChannel>();
    channel->m_system = this;
    channel->m_stream = stream;
    channel->m_source = source;
    channel->m_paused = paused;
    stream->m_decoder.rewind();
    alGenBuffers(KyAlChannel::kBufferCount, channel->m_buffers);
    int queued = 0;
    for (uint32_t buffer : channel->m_buffers) {
        // A short sound may run out before all buffers are filled; the ones already queued still
        // play.
        if (!stream->fill(buffer)) {
            channel->m_endOfData = true;
            break;
        }
        alSourceQueueBuffers(source, 1, &buffer);
        ++queued;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    stream->m_channel = std::move(channel);
    // With nothing to play the caller gets a channel that is already stopped, not null.
    if (queued == 0) stream->m_channel->stop();
    else if (!paused && !m_masterPaused) alSourcePlay(source);
    return stream->m_channel.get();
}

void KyAlAudioSystem::applyStreams() {
    for (auto& stream : m_streams) {
        KyAlChannel* c = stream->m_channel.get();
        if (!c || c->m_stopped) continue;
        ALint processed = 0;
        alGetSourcei(c->m_source, AL_BUFFERS_PROCESSED, &processed);
        // Each played buffer is refilled and goes to the back of the queue. The first fill that
        // fails sets m_endOfData, and from then on the buffers stay out and the queue runs empty.
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(c->m_source, 1, &buffer);
            if (!c->m_endOfData && stream->fill(buffer)) alSourceQueueBuffers(c->m_source, 1, &buffer);
            else c->m_endOfData = true;
        }
        alSourcef(c->m_source, AL_GAIN, std::max(0.0f, c->m_volume));
        // Read after the refill, so the queue length counts the buffers just added.
        ALint state = AL_STOPPED, queued = 0;
        alGetSourcei(c->m_source, AL_SOURCE_STATE, &state);
        alGetSourcei(c->m_source, AL_BUFFERS_QUEUED, &queued);
        const bool paused = c->m_paused || m_masterPaused;
        if (paused && state == AL_PLAYING) alSourcePause(c->m_source);
        // An underrun stops the voice while data remains: start it again.
        if (!paused && state != AL_PLAYING && queued > 0) alSourcePlay(c->m_source);
        // Finished only when the voice has stopped, the queue is empty and the data is used up; a
        // stop with data left is an underrun.
        if (state == AL_STOPPED && queued == 0 && c->m_endOfData) c->stop();
    }
}

// Counts the voices held by instances and streams together, paused ones included.
int32_t KyAlAudioSystem::getChannelsPlaying() const { return m_voicesInUse; }
