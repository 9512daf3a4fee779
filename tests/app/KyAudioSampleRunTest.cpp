// The audio sample project in the started program, from the content
// package: its emitters play the engine and water events where they stand,
// its harbour zone blends the "Harbour" row of the "Reverbs" sheet, the
// music stream loops, and the mix written to a wave file is not silent.
#include "KyAlAudioSystem.h"
#include "KyAlEventInstance.h"
#include "KyAudio.h"
#include "KyAudioStreamPlayer.h"
#include "KyGameApp.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int32_t oneViewport() { return 1; }
bool eyeAtOrigin(KyVector3& eye) {
    eye = KyVector3(0, 0, 0);
    return true;
}

std::vector<KyAlEventInstance*> instancesOf(const char* path) {
    KyAlAudioSystem* system = KyAudio::instance()->getSystem();
    KyAlEventInstance* out[8] = {};
    KyAlEventDescription* d = system->getEvent(path);
    return d ? std::vector<KyAlEventInstance*>(out, out + system->getInstancesOf(d, out, 8))
             : std::vector<KyAlEventInstance*>();
}

const KyAlEventInstance* instanceAt(const char* path, const KyVector3& position) {
    for (const KyAlEventInstance* i : instancesOf(path)) {
        const KyVector3& p = i->get3DAttributes().position;
        if (std::fabs(p.x - position.x) + std::fabs(p.y - position.y) + std::fabs(p.z - position.z) < 1e-4f) return i;
    }
    return nullptr;
}

double waveRms(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return -1.0;
    std::vector<short> samples(size_t(info.frames * info.channels));
    sf_read_short(f, samples.data(), sf_count_t(samples.size()));
    sf_close(f);
    double sum = 0;
    for (short s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size())) / 32768.0;
}

}  // namespace

TEST(AudioSampleRun, EmittersZonesAndMusicOfTheSampleContentPlayInTheProgram) {
    const std::string wave = std::string(KY_BINARY_DIR) + "/audio_sample_run.wav";
    std::remove(wave.c_str());
    ASSERT_EQ(setenv("KY_AUDIO_OUTPUT", ("wave:" + wave).c_str(), 1), 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyAudio* audio = KyAudio::instance();
    ASSERT_NE(audio, nullptr);

    // The "Reverbs" sheet of the content, row by row.
    const std::vector<KyAudio::ReverbPreset>& presets = audio->getPresets();
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets[1].name, "Harbour");
    EXPECT_FLOAT_EQ(presets[1].properties.decayTime, 2200.0f);
    EXPECT_FLOAT_EQ(presets[3].properties.wetLevel, -9.0f);

    // The emitters started at post-load where the project places them, with
    // their volume and distances.
    const KyAlEventInstance* water = instanceAt("event:/Water/Wash", KyVector3(6, 2, 0));
    ASSERT_NE(water, nullptr) << "the water emitter plays";
    EXPECT_NEAR(water->getVolume(), 0.708f, 1e-3f);
    EXPECT_FLOAT_EQ(water->getMinimumDistance(), 4.0f);
    const KyAlEventInstance* engine = instanceAt("event:/Engine/Idle", KyVector3(-4, 8, 0));
    ASSERT_NE(engine, nullptr) << "the engine emitter plays";
    EXPECT_FLOAT_EQ(engine->getMaximumDistance(), 50.0f);
    EXPECT_TRUE(instancesOf("event:/Water/Splash").empty()) << "the splash waits for its script plug";

    ASSERT_TRUE(tickGame());
    EXPECT_NE(water->getPlaybackState(), KyAudioPlaybackState::Stopped);

    // A listener at the harbour's centre hears the harbour preset; the tunnel
    // zone is not active.
    KyAudio::setListenerSource({&oneViewport, &eyeAtOrigin});
    audio->updateReverbs();
    ASSERT_NE(audio->getReverb(), nullptr);
    EXPECT_TRUE(audio->getReverb()->getActive());
    EXPECT_FLOAT_EQ(audio->getReverb()->getProperties().decayTime, 2200.0f);

    // Music: a second load stops what the first one played. The device mixes
    // in real time, so the content's own one-shots may end between two
    // counts: the counts are compared around each step, not to a fixed total.
    {
        KyAudioStreamPlayer player;
        ASSERT_TRUE(player.load("Music/Theme", true));
        const int32_t before = audio->getSystem()->getChannelsPlaying();
        ASSERT_TRUE(player.play(false));
        EXPECT_EQ(audio->getSystem()->getChannelsPlaying(), before + 1) << "the music takes a voice";
        audio->update();
        EXPECT_TRUE(player.isPlaying());
        const int32_t during = audio->getSystem()->getChannelsPlaying();
        ASSERT_TRUE(player.load("Music/Theme", false));
        EXPECT_EQ(audio->getSystem()->getChannelsPlaying(), during - 1) << "the second load gives the voice back";
        audio->update();
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.load("Music/NoSuchTrack", true));
        EXPECT_FALSE(player.isLoaded());
    }
    audio->getSystem()->renderFrames(8820);

    releaseSystemComponents();
    SDL_Quit();
    unsetenv("KY_AUDIO_OUTPUT");
    EXPECT_GT(waveRms(wave), 0.005) << "the program's mix reached the wave file";
    std::remove(wave.c_str());
}
