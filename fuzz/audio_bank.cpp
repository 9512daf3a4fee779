// libs: ky_platform
// Sound banks, strings banks and streamed sounds as the audio layer takes
// them from memory. The input is read as a bank's document (without and
// with its samples decoded), as a strings bank, and then through the audio
// system on its loopback output: loaded as a bank whose every event is
// started, steered and mixed; played as a looping music stream, decoded a
// block at a time through the sound-file decoder; and embedded as a bank's
// one sample ("Data", base64), the form the content build gives recorded
// sounds. Everything loads or fails cleanly and mixes without fault.
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAlEventInstance.h"
#include "KyAlStream.h"
#include "KyAudioBankData.h"
#include "KyBase64.h"
#include "KySndFileDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
KyAlAudioSystem& audio() {
    static KyAlAudioSystem* system = [] {
        auto* s = new KyAlAudioSystem();
        KyAlAudioSystem::Output output;
        output.loopback = true;
        output.realTime = false;
        if (!s->initialize(16, output)) std::abort();
        return s;
    }();
    return *system;
}

// Loads the bank into the audio system, starts each of its events (at most
// 8), sets their parameters, mixes a little, and unloads it.
void playBank(const uint8_t* data, uint32_t size) {
    KyAudioBankData parsed;
    std::string error;
    if (!parsed.parse(data, size, false, error)) return;
    KyAlAudioSystem& system = audio();
    KyAlAudioBank* bank = system.loadBankMemory(data, size, true);
    if (!bank) return;
    std::vector<KyAlEventInstance*> instances;
    for (const auto& [path, event] : parsed.events) {
        if (instances.size() >= 8) break;
        KyAlEventDescription* description = system.getEvent(path.c_str());
        if (!description) continue;
        KyAlEventInstance* instance = description->createInstance();
        if (!instance) continue;
        for (const auto& [name, parameter] : event.parameters) instance->setParameterValue(name.c_str(), 0.75f);
        instance->start();
        instances.push_back(instance);
    }
    system.update();
    system.renderFrames(2048);
    for (KyAlEventInstance* instance : instances) {
        instance->triggerCue();
        instance->stop(true);
        instance->release();
    }
    system.update();
    system.renderFrames(512);
    system.unloadBank(bank);
    system.update();
}

// The bytes as a music stream: looped, refilled block by block.
void playStream(const uint8_t* data, uint32_t size) {
    KyAlAudioSystem& system = audio();
    KyAlStream* stream = system.createStream(data, size, true);
    if (!stream) return;
    if (KyAlChannel* channel = system.playSound(stream, false)) channel->setVolume(0.5f);
    for (int i = 0; i < 4; ++i) {
        system.update();
        system.renderFrames(4096);
    }
    system.releaseStream(stream);
    system.update();
}
}  // namespace

// libsndfile 1.2.0 leaves the Vorbis header state of an Ogg stream it
// refuses at open unfreed (allocated by vorbis_info_init, after our
// decoder's sf_open_virtual has already failed, so there is nothing to
// close). The leak lies wholly inside the library; leaks of our own
// allocations and of libsndfile's file handles are still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const uint32_t n = uint32_t(size);
    {
        KyAudioBankData bank;
        std::string error;
        bank.parse(data, n, true, error);
        std::vector<std::string> strings;
        KyAudioBankData::parseStrings(data, n, strings, error);
    }
    playBank(data, n);
    playStream(data, n);

    std::string encoded;
    KyBase64::encode(data, int32_t(size), encoded);
    const std::string bank = R"({"Bank": "bank:/Fuzz", "Buses": ["bus:/fuzz"], "Samples": {"rec": {"Data": ")" +
                             encoded +
                             R"("}}, "Events": {"event:/Fuzz/Rec": {"Sample": "rec", "Bus": "bus:/fuzz", "3D": true, )"
                             R"("Loop": true, "Parameters": {"rpm": {"Pitch": [0.5, 2], "Volume": [0, 1]}}}}})";
    playBank(reinterpret_cast<const uint8_t*>(bank.data()), uint32_t(bank.size()));
    return 0;
}
