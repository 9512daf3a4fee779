#pragma once
// The audio tests' shared pieces: a bank with a looping 3D tone and a 2D UI
// beep, OpenAL Soft's loopback output, and an audio component on it.
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

inline const char kBank[] = R"({
  "Bank": "bank:/Test",
  "Buses": ["bus:/game", "bus:/ui"],
  "Samples": {"tone": {"Synth": {"Wave": "Sine", "Frequency": 440, "Duration": 1.0, "Attack": 0, "Release": 0}}},
  "Events": {
    "event:/Tone3d": {"Sample": "tone", "3D": true, "MinDistance": 1, "MaxDistance": 40, "Loop": true, "Bus": "bus:/game"},
    "event:/UI/Beep": {"Sample": "tone", "Bus": "bus:/ui"}
  }})";

inline KyAlAudioBank* loadText(KyAlAudioSystem& system, const std::string& text) {
    return system.loadBankMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), true);
}

inline KyAlAudioSystem::Output loopback(const std::string& wave = "") {
    KyAlAudioSystem::Output out;
    out.loopback = true;
    out.realTime = false;
    out.waveFile = wave;
    return out;
}

inline double rms(const std::vector<int16_t>& frames, int channel) {
    double sum = 0;
    for (size_t i = size_t(channel); i < frames.size(); i += 2) sum += double(frames[i]) * frames[i];
    return std::sqrt(sum / double(frames.size() / 2)) / 32768.0;
}

// An audio component on the silent loopback output with the test bank.
struct AudioFixture : ::testing::Test {
    KyAudio* audio = nullptr;
    void SetUp() override {
        audio = KyAudio::create();
        ASSERT_TRUE(audio->init(loopback(), 32));
    }
    void TearDown() override {
        audio->release();
        audio->resetInstance();
        delete audio;
    }
    KyAlAudioBank* loadBank() {
        KyAlAudioBank* bank = loadText(*audio->getSystem(), kBank);
        if (bank) bank->loadSampleData();
        return bank;
    }
};

