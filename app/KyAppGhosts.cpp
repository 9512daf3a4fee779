#include "KyAppGhosts.h"

#include "KyActionGameMode.h"
#include "KyAppBoatRacer.h"
#include "KyChallengeGame.h"

namespace {
std::unique_ptr<KyBaseGame> makeChallengeGame(KyProject* level, KyGameConfig* config) {
    return std::make_unique<KyChallengeGame>(level, config);
}

KyBoatEntity* challengeBoatOf(KyRacer& racer) {
    auto* boat = dynamic_cast<KyAppBoatRacer*>(&racer);
    return boat ? &boat->getBoat() : nullptr;
}
}  // namespace

void KyAppGhosts::install() {
    KyActionGameMode::setGameFactory("Challenge", &makeChallengeGame);
    KyChallengeGame::hooks().getBoat = &challengeBoatOf;
}

void KyAppGhosts::uninstall() {
    KyActionGameMode::setGameFactory("Challenge", nullptr);
    KyChallengeGame::hooks().getBoat = nullptr;
}
