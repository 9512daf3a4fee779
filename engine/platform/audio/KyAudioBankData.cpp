/*
 * Turns a JSON sound bank held in memory into records of buses, samples and events, giving up at
 * the first fault. Both entry points share parseDocument for the raw text checks. A bank is read
 * in the order buses, samples, events, because each event must name a sample already read. Samples
 * are either synthesized from tone values or decoded from base64 by KySndFileDecoder. Faults
 * travel up as false, with the reason in the error argument.
 */
#include "KyAudioBankData.h"

#include "KyBase64.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KySndFileDecoder.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

bool parseDocument(const uint8_t* data, uint32_t size, KyJsonContainer& doc, std::string& error) {
    if (!data || size == 0) {
        error = "empty";
        return false;
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    // A zero byte marks binary input, which is turned away before the JSON reader sees it.
    if (text.find('\0') != std::string::npos) {
        error = "not text";
        return false;
    }
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) {
        error = reader.getErrorText();
        return false;
    }
    if (doc.getType() != KyJsonContainer::kObject) {
        error = "not an object";
        return false;
    }
    return true;
}

bool validPath(const std::string& path, const char* prefix) {
    // rfind with position 0 can match only at the start, so this is a prefix test. The bare prefix
    // passes too, which the default bus "bus:/" relies on.
    return path.size() <= size_t(KyAudioBankData::kMaxPathLength) && path.rfind(prefix, 0) == 0;
}

bool isNumber(const KyJsonContainer& v) {
    return v.getType() == KyJsonContainer::kInt || v.getType() == KyJsonContainer::kFloat ||
           v.getType() == KyJsonContainer::kInt64;
}

// The fallback also covers a value of the wrong type: a Gain given as text reads as 0.5 and is not
// reported as a fault.
float number(const KyJsonContainer& v, float fallback) { return isNumber(v) ? v.asFloat() : fallback; }

float waveAt(const std::string& wave, float phase) {
    // Only the fraction of the phase counts, so p is in [0, 1) and a phase of 1.25 reads like
    // 0.25. Triangle climbs from -1 at 0 through 0 at 0.25 to 1 at 0.5, then falls back. A name
    // that matches none of the three gives a sine.
    float p = phase - std::floor(phase);
    if (wave == "Square") return p < 0.5f ? 1.0f : -1.0f;
    if (wave == "Saw") return 2.0f * p - 1.0f;
    if (wave == "Triangle") return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    return std::sin(2.0f * kPi * p);
}

// A generated tone: a waveform (or a sum of sine harmonics) swept from
// Frequency to EndFrequency with a linear attack and release.
bool synthesize(const KyJsonContainer& tone, KyAudioSampleData& out, bool decode, std::string& error) {
    const std::string wave = tone["Wave"].getType() == KyJsonContainer::kString ? tone["Wave"].asString() : "Sine";
    const float f0 = number(tone["Frequency"], 440.0f);
    const float f1 = number(tone["EndFrequency"], f0);
    const float duration = number(tone["Duration"], 0.2f);
    const float attack = number(tone["Attack"], 0.005f);
    const float release = number(tone["Release"], 0.02f);
    const float gain = number(tone["Gain"], 0.5f);
    const KyJsonContainer& harmonics = tone["Harmonics"];
    // The ranges are written as negated comparisons so that NaN, which fails every comparison, is
    // rejected as well. A plain f0 <= 0 test would let it through.
    if (!(f0 > 0.0f && f0 < 20000.0f && f1 > 0.0f && f1 < 20000.0f) ||
        !(duration > 0.0f && duration <= KyAudioBankData::kMaxSynthSeconds) || !(attack >= 0.0f) ||
        !(release >= 0.0f) || !(gain >= 0.0f && gain <= 1.0f) || harmonics.size() > 32) {
        error = "synth values out of range";
        return false;
    }
    // Checking stops here, after the ranges, so a parse without decoding refuses the same tones as
    // a full one.
    if (!decode) return true;
    const int32_t rate = KyAudioBankData::kSynthRate;
    // A duration of 0.2 s gives 8820 frames. One too short to round up to a frame still gets one,
    // so the PCM is not empty.
    const int64_t frames = std::max<int64_t>(1, int64_t(std::lround(duration * float(rate))));
    out.channels = 1;
    out.sampleRate = rate;
    out.pcm.resize(size_t(frames));
    double phase = 0.0;
    for (int64_t i = 0; i < frames; ++i) {
        const float t = float(i) / float(rate);
        const float f = f0 + (f1 - f0) * (t / duration);
        float v = 0.0f;
        if (harmonics.size() > 0) {
            for (int h = 0; h < harmonics.size(); ++h)
                v += number(harmonics[h], 0.0f) * std::sin(2.0f * kPi * float(phase * (h + 1)));
        } else {
            v = waveAt(wave, float(phase));
        }
        float envelope = 1.0f;
        if (attack > 0.0f && t < attack) envelope = t / attack;
        // Taking the smaller ramp keeps overlapping attack and release free of jumps. With
        // duration, attack and release all 0.02 s, t = 0.005 gives 0.25 from the attack and 0.75
        // from the release, so 0.25 is used.
        if (release > 0.0f && duration - t < release) envelope = std::min(envelope, (duration - t) / release);
        // Harmonics can add up to more than 1, so the value is clamped before scaling. The result
        // then stays within 32767 either way and fits 16 bits.
        v = std::max(-1.0f, std::min(1.0f, v * gain * envelope));
        out.pcm[size_t(i)] = int16_t(std::lround(v * 32767.0f));
        // The phase is summed frame by frame, so a sweep changes pitch without a jump in the wave.
        // At 440 Hz each frame adds about 0.01 of a cycle. Dropping whole cycles keeps the later
        // conversion to float precise and doesn't disturb harmonics, which are whole multiples.
        phase += double(f) / rate;
        phase -= std::floor(phase);
    }
    return true;
}

bool readSample(const KyJsonContainer& entry, KyAudioSampleData& out, bool decode, std::string& error) {
    if (entry["Synth"].getType() == KyJsonContainer::kObject) return synthesize(entry["Synth"], out, decode, error);
    if (entry["Data"].getType() != KyJsonContainer::kString) {
        error = "sample without Synth or Data";
        return false;
    }
    KyArray<uint8_t> bytes;
    if (!KyBase64::decode(entry["Data"].asString(), bytes) || bytes.size() == 0) {
        error = "sample data is not base64";
        return false;
    }
    if (!KySndFileDecoder::decodeAll(bytes.data(), uint32_t(bytes.size()), KyAudioBankData::kMaxSampleFrames,
                                     out.pcm, out.channels, out.sampleRate)) {
        error = "sample data is no readable sound file";
        return false;
    }
    // An encoded sample is decoded in full even for a check, as that is what shows it can be read.
    // Only the PCM is dropped; channels and rate stay.
    if (!decode) out.pcm.clear();
    return true;
}

bool readRange(const KyJsonContainer& v, float range[2], float lo, float hi) {
    // Null leaves the range as the caller set it, which in readEvent is 1 to 1, meaning no change.
    // The two ends need not ascend: [2, 0.5] lowers the value as the parameter rises.
    if (v.getType() == KyJsonContainer::kNull) return true;
    if (v.size() != 2 || !isNumber(v[0]) || !isNumber(v[1])) return false;
    range[0] = v[0].asFloat();
    range[1] = v[1].asFloat();
    return range[0] >= lo && range[0] <= hi && range[1] >= lo && range[1] <= hi;
}

bool readEvent(const KyJsonContainer& entry, KyAudioEventData& e, std::string& error) {
    if (entry.getType() != KyJsonContainer::kObject || entry["Sample"].getType() != KyJsonContainer::kString) {
        error = "event without Sample";
        return false;
    }
    e.sample = entry["Sample"].asString();
    if (entry.hasMember("Bus")) e.bus = entry["Bus"].asString();
    e.is3d = entry["3D"].asBool();
    e.minDistance = number(entry["MinDistance"], e.minDistance);
    e.maxDistance = number(entry["MaxDistance"], e.maxDistance);
    e.loop = entry["Loop"].asBool();
    e.sustain = entry["Sustain"].asBool();
    e.volume = number(entry["Volume"], 1.0f);
    // The distances are checked after defaults are filled in, so a MinDistance of 30 without a
    // MaxDistance fails against the default 20. The upper limit also shuts out infinity.
    if (!validPath(e.bus, "bus:/") || !(e.minDistance >= 0.0f) || !(e.maxDistance >= e.minDistance) ||
        !(e.maxDistance < 1e7f) || !(e.volume >= 0.0f && e.volume <= 4.0f)) {
        error = "event values out of range";
        return false;
    }
    const KyJsonContainer& params = entry["Parameters"];
    if (params.numMembers() > 16) {
        error = "too many parameters";
        return false;
    }
    for (int i = 0; i < params.numMembers(); ++i) {
        KyAudioEventParameter p;
        const KyJsonContainer& param = params[params.getMemberKey(i).c_str()];
        if (!readRange(param["Pitch"], p.pitch, 0.25f, 4.0f) || !readRange(param["Volume"], p.volume, 0.0f, 4.0f)) {
            error = "parameter range out of bounds";
            return false;
        }
        e.parameters[params.getMemberKey(i)] = p;
    }
    return true;
}
}  // namespace

// Starts from an empty record, so nothing of an earlier bank survives. On failure the entries read
// so far remain, and the caller must not use them.
bool KyAudioBankData::parse(const uint8_t* data, uint32_t size, bool decodeSamples, std::string& error) {
    *this = KyAudioBankData();
    KyJsonContainer doc;
    if (!parseDocument(data, size, doc, error)) return false;
    path = doc["Bank"].asString();
    if (!validPath(path, "bank:/")) {
        error = "missing or bad bank path";
        return false;
    }
    const KyJsonContainer& buses = doc["Buses"];
    const KyJsonContainer& sampleList = doc["Samples"];
    const KyJsonContainer& eventList = doc["Events"];
    // The counts are tested before any entry is read, so an oversized bank fails before its
    // samples cost decoding time.
    if (buses.size() > kMaxEntries || sampleList.numMembers() > kMaxEntries || eventList.numMembers() > kMaxEntries) {
        error = "too many entries";
        return false;
    }
    for (int i = 0; i < buses.size(); ++i) {
        if (!validPath(buses[i].asString(), "bus:/")) {
            error = "bad bus path";
            return false;
        }
        // The local reference named buses hides the member, hence the explicit this.
        this->buses.push_back(buses[i].asString());
    }
    int64_t totalFrames = 0;
    for (int i = 0; i < sampleList.numMembers(); ++i) {
        const std::string name = sampleList.getMemberKey(i);
        // The map entry is made first and filled in place, so the PCM is never copied.
        KyAudioSampleData& sample = samples[name];
        if (!readSample(sampleList[name.c_str()], sample, decodeSamples, error)) return false;
        // Interleaved values are divided by channels to count frames: 88200 stereo values are
        // 44100 frames. The total is tested after each sample, so at most one sample beyond the
        // limit is held.
        totalFrames += int64_t(sample.pcm.size()) / std::max(1, sample.channels);
        if (totalFrames > kMaxSampleFrames) {
            error = "samples too long in total";
            return false;
        }
    }
    for (int i = 0; i < eventList.numMembers(); ++i) {
        const std::string name = eventList.getMemberKey(i);
        KyAudioEventData e;
        if (!validPath(name, "event:/")) {
            error = "bad event path";
            return false;
        }
        if (!readEvent(eventList[name.c_str()], e, error)) return false;
        if (!samples.count(e.sample)) {
            error = "event names an unknown sample";
            return false;
        }
        events[name] = std::move(e);
    }
    return true;
}

// The list is cleared at the start and again on a bad entry, so a failed call hands back an empty
// list, not a partial one.
bool KyAudioBankData::parseStrings(const uint8_t* data, uint32_t size, std::vector<std::string>& strings,
                                   std::string& error) {
    strings.clear();
    KyJsonContainer doc;
    if (!parseDocument(data, size, doc, error)) return false;
    const KyJsonContainer& list = doc["Strings"];
    if (list.getType() != KyJsonContainer::kArray || list.size() > kMaxEntries * 4) {
        error = "missing or oversized Strings";
        return false;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].getType() != KyJsonContainer::kString) {
            error = "a string entry is not text";
            strings.clear();
            return false;
        }
        strings.push_back(list[i].asString());
    }
    return true;
}
