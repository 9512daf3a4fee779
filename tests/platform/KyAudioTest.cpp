// The audio layer on OpenAL Soft's loopback output, and the audio component
// and event holders on top of it.
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAlEventInstance.h"
#include "KyAudio.h"
#include "KyAudioEvent.h"
#include "KyAudioEventSettings.h"
#include "KyAudioFixture.h"
#include "KyAudioOneShot.h"
#include "KyAudioReverbEntity.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The listener keeps its default pose, in which positive x is to the right. The third case lies on
// a diagonal and must still lean to that side.
TEST(AlAudioSystem, WaveFileOfASourceBesideTheListenerIsPannedToItsSide) {
    struct Case {
        KyVector3 position;
        bool louderRight;
    };
    for (const Case& c : {Case{{5, 0, 0}, true}, Case{{-5, 0, 0}, false}, Case{{3, 3, 0}, true}}) {
        const std::string wave = ::testing::TempDir() + "ky_audio_pan.wav";
        {
            // The block ends the system's life before the file is opened, so that the wave file is
            // finished when it is read.
            KyAlAudioSystem system;
            ASSERT_TRUE(system.initialize(16, loopback(wave)));
            KyAlAudioBank* bank = loadText(system, kBank);
            ASSERT_NE(bank, nullptr);
            bank->loadSampleData();
            KyAlEventInstance* i = system.getEvent("event:/Tone3d")->createInstance();
            KyAudio3dAttributes at;
            at.position = c.position;
            i->set3DAttributes(at);
            i->start();
            // start() alone leaves the instance in Starting, so the update has to come before the
            // frames are rendered.
            system.update();
            // The output does not run in real time: sound moves on by the frames that are asked
            // for, which makes the result independent of the machine's speed.
            EXPECT_EQ(system.renderFrames(11025), 11025);
        }
        SF_INFO info{};
        SNDFILE* f = sf_open(wave.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(info.channels, 2);
        // sf_readf_short counts frames, not samples, and each frame fills two entries here. The
        // channel check above has to come first, as more channels would overrun this buffer.
        std::vector<int16_t> frames(size_t(info.frames) * 2);
        sf_readf_short(f, frames.data(), info.frames);
        sf_close(f);
        std::remove(wave.c_str());
        // The samples are interleaved, left at even and right at odd indices. The levels are
        // fractions of full scale.
        const double left = rms(frames, 0), right = rms(frames, 1);
        EXPECT_GT(left + right, 0.01) << "silent";
        // A factor of 1.5 is about 3.5 dB, enough to tell real panning from a small imbalance.
        if (c.louderRight) EXPECT_GT(right, left * 1.5) << c.position.x;
        else EXPECT_GT(left, right * 1.5) << c.position.x;
    }
}

TEST(AlAudioSystem, BadBanksAreRefusedAndOneShotsAreFreedWhenTheyEnd) {
    KyAlAudioSystem system;
    ASSERT_TRUE(system.initialize(8, loopback()));
    // Each text fails in its own way, such as an array in place of an object or an event that
    // names a sample the bank does not have. A refusal must leave the system usable, since the
    // good bank is loaded into it next.
    for (const char* bad : {"", "[]", "{\"Bank\": \"x\"}", "{\"Bank\": \"bank:/B\", \"Events\": {\"event:/A\": {\"Sample\": \"none\"}}}",
                            "{\"Bank\": \"bank:/B\", \"Samples\": {\"s\": {\"Synth\": {\"Duration\": 1000}}}}",
                            "{\"Bank\": \"bank:/B\", \"Samples\": {\"s\": {\"Data\": \"AAAA\"}}}"})
        EXPECT_EQ(loadText(system, bad), nullptr) << bad;
    ASSERT_NE(loadText(system, kBank), nullptr);
    EXPECT_EQ(loadText(system, kBank), nullptr) << "the same bank path twice";

    KyAlAudioBank* bank = nullptr;
    // The pointer from loading was used up in the check above, so the bank is fetched from the
    // system's list.
    system.getBankList(&bank, 1);
    bank->loadSampleData();
    KyAlEventInstance* beep = system.getEvent("event:/UI/Beep")->createInstance();
    beep->start();
    // Releasing right after the start gives up the handle, not the sound: the instance stays alive
    // while it plays and is freed by an update after its end.
    beep->release();
    system.update();
    EXPECT_EQ(system.getLiveInstanceCount(), 1);
    // The tone lasts one second, and the extra 4096 frames carry it past its end. The pointer must
    // not be used after the update that follows.
    system.renderFrames(44100 + 4096);
    system.update();
    EXPECT_EQ(system.getLiveInstanceCount(), 0);
}

TEST_F(AudioFixture, BusPausesAreCountedPerPathAndReappliedAfterABankLoad) {
    // Before any bank: only the remembered state changes.
    audio->setBusVolume("bus:/ui", 0.25f);
    audio->unpauseBus("bus:/game");
    // The count has no lower limit at zero, so an unpause without a pause is remembered as -1.
    EXPECT_EQ(audio->getBusStates().at("bus:/game").pauseCount, -1);
    ASSERT_NE(loadBank(), nullptr);
    KyAlBus* game = audio->getSystem()->getBus("bus:/game");
    KyAlBus* ui = audio->getSystem()->getBus("bus:/ui");
    ASSERT_TRUE(game && ui);
    // Loading through the system does not bring back the remembered state. That happens in
    // onBankLoaded, so the fader is still at 1 here.
    EXPECT_EQ(ui->getFaderLevel(), 1.0f);

    audio->pauseBus("bus:/game");  // count 0: paused by the call itself
    EXPECT_TRUE(game->getPaused());
    // The bus is resumed when the count goes from 1 to 0. Here it goes from 0 to -1, so the pause
    // stays.
    audio->unpauseBus("bus:/game");  // count -1: was not 1, so no resume
    EXPECT_TRUE(game->getPaused());
    // Applies the remembered state to the buses. A count of -1 does not mean paused, so the game
    // bus resumes, and the ui fader gets the 0.25 set before any bank existed.
    audio->onBankLoaded(nullptr);
    EXPECT_FALSE(game->getPaused());
    EXPECT_EQ(ui->getFaderLevel(), 0.25f);

    // The count goes 1, 2, 1, so the bus is still paused. The next unpause brings it to 0 and
    // reaches the bus with exactly one call.
    audio->pauseBus("bus:/ui");
    audio->pauseBus("bus:/ui");
    audio->unpauseBus("bus:/ui");
    EXPECT_TRUE(ui->getPaused());
    const int calls = ui->getSetPausedCalls();
    audio->unpauseBus("bus:/ui");
    EXPECT_FALSE(ui->getPaused());
    EXPECT_EQ(ui->getSetPausedCalls(), calls + 1);

    // The master pause is counted as well: two pauses need two unpauses.
    audio->pauseMaster();
    audio->pauseMaster();
    audio->unpauseMaster();
    EXPECT_TRUE(audio->getSystem()->getMasterPaused());
    audio->unpauseMaster();
    EXPECT_FALSE(audio->getSystem()->getMasterPaused());
}

TEST_F(AudioFixture, EventNamesFollowTheLastStringsBankSortedWithoutDuplicates) {
    // Of the four strings the bus is left out and the repeated name is kept once, which leaves two
    // names without their event:/ prefix, in sorted order.
    const std::string first = R"({"Strings": ["event:/UI/Select", "bus:/ui", "event:/UI/Back", "event:/UI/Back"]})";
    const std::string second = R"({"Strings": ["event:/Engine/Idle", "bank:/Engine"]})";
    // The text is loaded through the system, past the audio component, so the component has to be
    // told of the bank by hand.
    audio->onBankLoaded(loadText(*audio->getSystem(), first));
    ASSERT_EQ(audio->getNameCount(), 2);
    EXPECT_STREQ(audio->getName(0), "UI/Back");
    EXPECT_STREQ(audio->getName(1), "UI/Select");
    // The second bank's names replace the first bank's and are not added to them. Its bank:/ entry
    // is left out.
    audio->onBankLoaded(loadText(*audio->getSystem(), second));
    ASSERT_EQ(audio->getNameCount(), 1);
    EXPECT_STREQ(audio->getName(0), "Engine/Idle");
}

TEST_F(AudioFixture, SettingsApplyVolumeBelowZeroDecibelsAndOnlyNonNegativeDistances) {
    ASSERT_NE(loadBank(), nullptr);
    struct Case {
        float db, minDistance, maxDistance;
        float volume, wantMin, wantMax;
    };
    // Decibels become a factor of 10^(dB/20): -6 gives 0.501 and -20 gives 0.1. At 0 and above the
    // volume stays at 1, so settings can lower a sound but not boost it.
    for (const Case& c : {Case{0, -1, -1, 1.0f, -1, -1}, Case{3, -1, -1, 1.0f, -1, -1},
                          Case{-6, -1, 50, 0.501f, -1, 50}, Case{-20, 2, -1, 0.1f, 2, -1}}) {
        KyAudioEvent holder;
        ASSERT_TRUE(holder.createWithSettings(KyAudioEventSettings{"Tone3d", c.db, c.minDistance, c.maxDistance}));
        KyAlEventInstance* i = holder.getInstance();
        EXPECT_NEAR(i->getVolume(), c.volume, 0.001f) << c.db;
        // The property holds just the override, so -1 reads back where none was set, not the
        // distance from the bank.
        EXPECT_EQ(i->getProperty(KyAudioEventProperty::MinimumDistance), c.wantMin);
        EXPECT_EQ(i->getProperty(KyAudioEventProperty::MaximumDistance), c.wantMax);
    }
    float lo = 0, hi = 0;
    // Unlike the property, the range fills in what is not set: the minimum falls back to the
    // bank's 1, while 50 overrides its 40. The extra parentheses keep the macro from splitting the
    // braces at their commas.
    EXPECT_TRUE((KyAudioEventSettings{"Tone3d", 0, -1, 50}.getDistanceRange(lo, hi)));
    EXPECT_EQ(lo, 1.0f);
    EXPECT_EQ(hi, 50.0f);
    EXPECT_FALSE((KyAudioEventSettings{"UI/Beep"}.getDistanceRange(lo, hi))) << "2D events have no range";
}

TEST_F(AudioFixture, HoldersReplaceAndEndTheirInstanceAndRefuseUnfitNames) {
    ASSERT_NE(loadBank(), nullptr);
    KyAudioEvent holder;
    ASSERT_TRUE(holder.create("Tone3d"));
    holder.getInstance()->start();
    audio->update();
    // Saved because the next create lets go of the held instance, even though it fails. A failed
    // create therefore leaves the holder empty and does not keep the old sound.
    KyAlEventInstance* first = holder.getInstance();
    EXPECT_FALSE(holder.create(""));
    EXPECT_EQ(holder.getInstance(), nullptr);
    EXPECT_TRUE(first->isReleased());
    EXPECT_EQ(first->getPlaybackState(), KyAudioPlaybackState::Stopping) << "stopped with fade-out";

    EXPECT_FALSE(holder.create("Missing/Event"));
    // Tests both sides of the limit: a name of exactly the maximum length fits the path buffer,
    // and one character more is refused, by the path helper and by create.
    const std::string longest(KyAudio::kMaxEventNameLength, 'a');
    char path[KyAudio::kPathBufferSize];
    EXPECT_TRUE(KyAudio::makeEventPath(longest.c_str(), path));
    EXPECT_FALSE(KyAudio::makeEventPath((longest + "a").c_str(), path));
    EXPECT_FALSE(holder.create((longest + "a").c_str()));

    // Set before the release, because this is when the holder decides between fading its sound out
    // and letting it play on.
    holder.setStopOnRelease(false);
    ASSERT_TRUE(holder.create("UI/Beep"));
    KyAlEventInstance* beep = holder.getInstance();
    beep->start();
    audio->update();
    holder.release();
    EXPECT_EQ(beep->getPlaybackState(), KyAudioPlaybackState::Playing) << "plays on to its end";
}

// A radius of 0 gives no segments, and growth stops at 64: radii 1000 and 5000 get the same count.
TEST(AudioOneShot, DebugSphereSegmentsGrowWithArea) {
    for (auto [radius, segments] : {std::pair{0.0f, 0}, {10.0f, 8}, {100.0f, 9}, {1000.0f, 64}, {5000.0f, 64}})
        EXPECT_EQ(debugSphereSegments(radius), segments) << radius;
}

namespace {
// Reports whatever weight the test sets and ignores the position, so that blending can be tested
// apart from zone shapes.
struct FakeZone : KyAudio::KyReverbIF {
    int32_t index = 0;
    float weight = 0;
    int32_t getReverbIndex() const override { return index; }
    float getWeight(const KyVector3&) const override { return weight; }
};

// The count is kept between tests, so each test that installs the listener source sets it first.
int32_t g_viewports = 1;
int32_t viewportCount() { return g_viewports; }
bool viewportEye(KyVector3& eye) {
    eye = KyVector3(0, 0, 0);
    return true;
}

// Sets two values and leaves the other properties at their defaults.
KyAudio::ReverbPreset preset(float decay, float wet) {
    KyAudio::ReverbPreset p;
    p.properties.decayTime = decay;
    p.properties.wetLevel = wet;
    return p;
}
}  // namespace

TEST_F(AudioFixture, ReverbBlendsZonesByWeightTowardOffAndSendsOnlyChanges) {
    KyAudio::setListenerSource({&viewportCount, &viewportEye});
    g_viewports = 1;
    audio->setPresets({preset(2000, -10), preset(4000, -20)});
    FakeZone a, b;
    b.index = 1;
    audio->addReverb(&a);
    audio->addReverb(&b);
    KyAlReverb* reverb = audio->getReverb();
    const float off = KyReverbProperties::off().decayTime;
    struct Case {
        float wa, wb, decay;
    };
    // Weights below 1 in all are filled up with the off settings: 0.5 * 2000 + 0.5 * off. Weights
    // above 1 are scaled down: 1 and 1 give (2000 + 4000) / 2 = 3000, the same as 0.5 and 0.5.
    for (const Case& c : {Case{1, 0, 2000}, Case{0.5f, 0, 1000 + 0.5f * off}, Case{1, 1, 3000}, Case{0.5f, 0.5f, 3000}}) {
        a.weight = c.wa;
        b.weight = c.wb;
        audio->updateReverbs();
        EXPECT_FLOAT_EQ(reverb->getProperties().decayTime, c.decay) << c.wa << " " << c.wb;
        EXPECT_TRUE(reverb->getActive());
    }
    const int sent = reverb->getSetPropertiesCalls();
    audio->updateReverbs();
    audio->updateReverbs();
    EXPECT_EQ(reverb->getSetPropertiesCalls(), sent) << "standing still sends nothing";

    a.weight = b.weight = 0;
    audio->updateReverbs();
    // Taken after the update that switches the reverb off, so the next one shows that an inactive
    // reverb is not switched off again.
    const int toggles = reverb->getSetActiveCalls();
    audio->updateReverbs();
    EXPECT_FALSE(reverb->getActive());
    EXPECT_EQ(reverb->getSetActiveCalls(), toggles);
    EXPECT_EQ(reverb->getSetPropertiesCalls(), sent);

    // A preset index outside the table is left out; so is a forced one.
    a.weight = 1;
    // There are two presets, so 7 and the forced 9 both lie outside the table. Zone b still has
    // weight 0, which leaves nothing to blend.
    a.index = 7;
    audio->setForcedReverb(9);
    audio->updateReverbs();
    EXPECT_FALSE(reverb->getActive());
    // No zone counts at this point, so the 4000 comes from the forced index alone, counted from 0.
    audio->setForcedReverb(1);
    audio->updateReverbs();
    EXPECT_EQ(reverb->getProperties().decayTime, 4000);

    // Split screen ignores the zones.
    audio->setForcedReverb(0);
    // Zone a is valid again with weight 1, so it is the second viewport that keeps the reverb off.
    a.index = 0;
    g_viewports = 2;
    audio->updateReverbs();
    EXPECT_FALSE(reverb->getActive());
    // The source is set on the class and not on this component, so it would stay in place for
    // later tests.
    KyAudio::setListenerSource({});
}

TEST_F(AudioFixture, ReverbZoneWeightsAndActivationOnce) {
    KyAudioReverbBoxEntity box;
    box.getTransform()->setLocalScale(KyVector3(10, 4, 3), false);
    box.getTransform()->updateWorldTransform();
    box.getTransform()->updateWorldScale();
    struct Case {
        KyVector3 at;
        float weight;
    };
    // The weight falls in a line from 1 at 80% of the scale to 0 at the edge. On x that is from 8
    // to 10, so 9 gives 0.5. On y, 3.6 lies halfway from 3.2 to 4, and the axes multiply: 0.5 *
    // 0.5 = 0.25.
    for (const Case& c : {Case{{9, 0, 0}, 0.5f}, Case{{10.5f, 0, 0}, 0}, Case{{8, 0, 0}, 1}, Case{{9, 3.6f, 0}, 0.25f}})
        EXPECT_NEAR(box.getWeight(c.at), c.weight, 1e-4f) << c.at.x << " " << c.at.y;

    KyAudioReverbEllipseEntity ellipse;
    // The ellipse keeps its default radius of 1 with the core at 0.8, so 0.9 gives (1 - 0.9) / 0.2
    // = 0.5.
    for (const Case& c : {Case{{0.9f, 0, 0}, 0.5f}, Case{{1, 0, 0}, 0}, Case{{0, 0.5f, 0}, 1}})
        EXPECT_NEAR(ellipse.getWeight(c.at), c.weight, 1e-4f) << c.at.x;

    KyAudio::setListenerSource({&viewportCount, &viewportEye});
    g_viewports = 1;
    audio->setPresets({preset(2000, -10)});
    ellipse.getScript()->fire("Activate");
    // A repeated Activate must not add a second entry, because the single Deactivate below has to
    // remove the zone completely.
    ellipse.getScript()->fire("Activate");
    EXPECT_TRUE(ellipse.isRegistered());
    audio->updateReverbs();  // listener at the centre: weight 1, registered once
    EXPECT_FLOAT_EQ(audio->getReverb()->getProperties().decayTime, 2000);
    ellipse.getScript()->fire("Deactivate");
    // The zone is already off the list here, so the clean-up before release has to accept one that
    // is not registered.
    ellipse.onPreRelease();
    EXPECT_FALSE(ellipse.isRegistered());
    audio->updateReverbs();
    EXPECT_FALSE(audio->getReverb()->getActive());
    KyAudio::setListenerSource({});
}
