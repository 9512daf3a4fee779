#pragma once
// Our sound bank format: a UTF-8 JSON document, made by the content build
// from data/ and loaded from memory.
//
//   {"Bank": "bank:/UI",
//    "Buses": ["bus:/ui", ...],
//    "Samples": {name: {"Synth": {"Wave": "Sine"|"Square"|"Saw"|"Triangle",
//                                 "Frequency": Hz, "EndFrequency": Hz,
//                                 "Duration": s, "Attack": s, "Release": s,
//                                 "Gain": 0..1, "Harmonics": [amplitudes]}}
//                 or {"Data": base64 of a sound file libsndfile reads}},
//    "Events": {"event:/UI/Select": {"Sample": name, "Bus": "bus:/ui",
//               "3D": bool, "MinDistance": m, "MaxDistance": m,
//               "Loop": bool, "Sustain": bool (loops until the key-off cue),
//               "Volume": linear, "Parameters": {name: {"Pitch": [lo, hi],
//               "Volume": [lo, hi]}}}}}
//
// A strings bank lists the paths of a bank: {"Strings": ["event:/...", ...]}.
// Every count, length and duration is limited so that a bad file fails its
// load instead of exhausting memory.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct KyAudioSampleData {
    std::vector<int16_t> pcm;  // interleaved
    int32_t channels = 1;
    int32_t sampleRate = 44100;
};

struct KyAudioEventParameter {
    float pitch[2] = {1.0f, 1.0f};   // at parameter 0 and 1
    float volume[2] = {1.0f, 1.0f};  // at parameter 0 and 1
};

struct KyAudioEventData {
    std::string sample;
    std::string bus = "bus:/";
    bool is3d = false;
    float minDistance = 1.0f;
    float maxDistance = 20.0f;
    bool loop = false;
    bool sustain = false;
    float volume = 1.0f;
    std::map<std::string, KyAudioEventParameter> parameters;
};

struct KyAudioBankData {
    static constexpr int32_t kMaxEntries = 1024;
    static constexpr float kMaxSynthSeconds = 30.0f;
    static constexpr int64_t kMaxSampleFrames = 48000 * 60 * 5;  // per sample and per bank
    static constexpr int32_t kSynthRate = 44100;
    static constexpr int32_t kMaxPathLength = 255;

    std::string path;
    std::vector<std::string> buses;
    std::map<std::string, KyAudioSampleData> samples;
    std::map<std::string, KyAudioEventData> events;

    // Parses the document; with decodeSamples false the sample entries are
    // checked but no PCM is made. False with `error` set on any fault.
    bool parse(const uint8_t* data, uint32_t size, bool decodeSamples, std::string& error);

    // The paths of a strings bank; false on any fault.
    static bool parseStrings(const uint8_t* data, uint32_t size, std::vector<std::string>& strings,
                             std::string& error);
};
