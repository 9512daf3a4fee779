// The boats' race rules in the started program's quick race, from the
// content package, with the mix written to a wave file: an explosion beside
// the player's boat shakes its chase camera and rumbles pad 0; the player's
// boat opens while it holds boost energy, with its open sound, and closes
// after its finish, with its close sound. With the AI in the player's seat,
// that boat, starting behind the opponents, drafts in their wakes and goes
// faster than its own top speed alone.
#include "KyActionGameMode.h"
#include "KyAlAudioSystem.h"
#include "KyAlEventInstance.h"
#include "KyAnimationControl.h"
#include "KyAppBoatRacer.h"
#include "KyAppRaceRun.h"
#include "KyAudio.h"
#include "KyBoatEntity.h"
#include "KyExplosionManager.h"
#include "KyGameApp.h"
#include "KyGameModeManager.h"
#include "KyGamePad.h"
#include "KyInputManager.h"
#include "KyRaceGame.h"
#include "KyRaceInProcess.h"
#include "KyRigidBody.h"
#include "KyWater.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {
int rulesRunInstances(const char* path) {
    KyAlAudioSystem* system = KyAudio::instance()->getSystem();
    KyAlEventInstance* out[4] = {};
    KyAlEventDescription* d = system->getEvent(path);
    return d ? system->getInstancesOf(d, out, 4) : -1;
}

double rulesRunWaveRms(const std::string& path) {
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

// Starts the program's components over the content package, frames of
// 1/30 s, with the race-run options when given, and runs until the quick
// race has its racers; null when it does not come.
KyRaceGame* rulesRunQuickRace(const KyLaunchOptions& launch, const KyAppRaceRun::Options* run = nullptr) {
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    params.physicsFixedStep = 1.0f / 90.0f;
    params.fixedFrameStep = 1.0f / 30.0f;
    if (!initSystemComponents(params, launch)) return nullptr;
    if (run) KyAppRaceRun::install(*run);
    return raceInProcessAwaitRace();
}

// Stands in for the pads while it lives and records what pad 0 plays.
class KyRulesRunPads final : public KyGamePad {
public:
    struct Pad final : KyController {
        void vibrate(int32_t effect, float amount) override { played.push_back({effect, amount}); }
        std::vector<std::pair<int32_t, float>> played;
    };
    KyRulesRunPads() : m_previous(KyGamePad::instance()) { setInstance(this); }
    ~KyRulesRunPads() override { setInstance(m_previous); }
    KyController* getController(int32_t index) override { return index == 0 ? &pad : nullptr; }
    void resetInstance() override {}
    const char* getComponentName() const override { return "KyRulesRunPads"; }
    Pad pad;

private:
    KyGamePad* m_previous;
};
}  // namespace

TEST(BoatRulesRun, ExplosionsShakeAndRumbleAndThePlayersBoatOpensOnBoostAndClosesAfterItsFinish) {
    const std::string wave = std::string(KY_BINARY_DIR) + "/boat_rules_run.wav";
    std::remove(wave.c_str());
    ASSERT_EQ(setenv("KY_AUDIO_OUTPUT", ("wave:" + wave).c_str(), 1), 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyRaceGame* game = rulesRunQuickRace(KyLaunchOptions());
    ASSERT_NE(game, nullptr);
    KyAppBoatRacer* player = nullptr;
    for (int i = 0; i < game->getRacerCount(); ++i) {
        auto* racer = dynamic_cast<KyAppBoatRacer*>(&game->getRacer(i));
        if (racer && racer->isHuman()) player = racer;
    }
    ASSERT_NE(player, nullptr);
    KyBoatEntity& boat = player->getBoat();
    ASSERT_TRUE(raceInProcessFrames(300, [&] { return game->areLightsOut() && boat.race.disableCount == 0; }));

    KyInputManager* input = KyInputManager::instance();
    raceInProcessFrames(3 * 30, [&] {
        input->addAxisInput(0, "Throttle", 1.0f);
        return false;
    });

    // A barrel blast 4 m off the player's beam. The game starts on the
    // keyboard, which does not rumble: the player has taken up the pad, as
    // the control method makes it on the pad's first activity.
    input->setActiveMapping(KyInputManager::kGamePadSet);
    const KyExplosionManager* explosions = KyExplosionManager::instance();
    ASSERT_NE(explosions, nullptr);
    const KyJsonContainer& barrel = explosions->findType("Barrel");
    ASSERT_TRUE(barrel.hasMember("CamShakeMagnitude"));
    {
        KyRulesRunPads pads;
        KyMatrix at = KyMatrix::kIdentity;
        at.setTranslation(boat.getModelTransform().getTranslation() + boat.getModelTransform().getRow(0) * 4.0f);
        const_cast<KyExplosionManager*>(explosions)->createExplosion(at, barrel, nullptr);
        EXPECT_GT(boat.getCamera().getShakeMagnitude(), 0.0f) << "the chase camera shakes";
        ASSERT_FALSE(pads.pad.played.empty()) << "pad 0 rumbles";
        EXPECT_EQ(pads.pad.played.back().first, 2);
        EXPECT_GT(pads.pad.played.back().second, 0.0f);
    }
    EXPECT_TRUE(raceInProcessFrames(30, [&] { return boat.getCamera().getShakeRemaining() <= 0.0f; })) << "and settles";

    // Boost energy opens the player's boat; its finish closes it again.
    ASSERT_TRUE(boat.isLocalHuman());
    ASSERT_NE(boat.getTransformAnim().getControl(), nullptr) << "the sample boat carries its transform clip";
    boat.setBoostEnergy(4.0f);
    ASSERT_TRUE(raceInProcessFrames(5, [&] { return boat.getTransformAnim().getPosition() > 0.0f; }));
    EXPECT_GE(rulesRunInstances("event:/Boat/TransformOpen"), 1) << "opening plays its sound";
    EXPECT_TRUE(raceInProcessFrames(60, [&] { return boat.getTransformAnim().getPosition() >= 1.0f; })) << "opens";
    EXPECT_GT(boat.getTransformAnim().getControl()->localTime, 0.0f);
    game->finishBoat(*player);
    EXPECT_TRUE(player->race.finished);
    ASSERT_TRUE(raceInProcessFrames(5, [&] { return boat.getTransformAnim().getPosition() < 1.0f; }));
    EXPECT_GE(rulesRunInstances("event:/Boat/TransformClose"), 1) << "closing plays its sound";
    EXPECT_TRUE(raceInProcessFrames(60, [&] { return boat.getTransformAnim().getPosition() <= 0.0f; })) << "closes";
    EXPECT_GT(boat.getBoostEnergy(), 0.0f) << "closed though it still holds energy";
    EXPECT_TRUE(boat.getEngine().hasFlowSound()) << "one viewport: the player hears the water";

    releaseSystemComponents();
    SDL_Quit();
    unsetenv("KY_AUDIO_OUTPUT");
    EXPECT_GT(rulesRunWaveRms(wave), 0.005) << "the run's sounds reached the wave file";
    std::remove(wave.c_str());
}

TEST(BoatRulesRun, TheAiInThePlayersSeatDraftsBehindTheOpponentsPastItsOwnTopSpeed) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyLaunchOptions launch;
    launch.set("Autopilot", "AI");
    KyAppRaceRun::Options run;
    std::string error;
    ASSERT_TRUE(KyAppRaceRun::parseOptions(launch, run, error)) << error;
    KyRaceGame* game = rulesRunQuickRace(launch, &run);
    ASSERT_NE(game, nullptr);
    KyBoatEntity* seat = nullptr;
    for (int i = 0; i < game->getRacerCount(); ++i) {
        auto* racer = dynamic_cast<KyAppBoatRacer*>(&game->getRacer(i));
        if (racer && racer->race.racer) seat = &racer->getBoat();
    }
    ASSERT_NE(seat, nullptr);
    ASSERT_TRUE(seat->getDriver()->isAi()) << "the AI drives the player's boat";
    ASSERT_TRUE(raceInProcessFrames(300, [&] { return game->areLightsOut() && seat->race.disableCount == 0; }));
    float bestDraft = 0.0f, bestGain = -100.0f;
    raceInProcessFrames(25 * 30, [&] {
        bestDraft = std::max(bestDraft, seat->draftValue);
        if (seat->draftValue > 0.0f && !seat->isBoosting())
            bestGain = std::max(bestGain, seat->getSpeed() - seat->getMaxSpeed(false));
        return false;
    });
    EXPECT_GT(bestDraft, 0.2f) << "it tucks in behind an opponent";
    EXPECT_GT(bestGain, 0.2f) << "and, drafting, passes its own top speed";
    KyAppRaceRun::uninstall();
    releaseSystemComponents();
    SDL_Quit();
}
