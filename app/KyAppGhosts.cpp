/*
 * Makes the "Challenge" game type available to the action mode and answers what the challenge
 * game, the ghosts, the UI boat and the ghost recorder ask about boats, stunts and colours.
 * install() and uninstall() set and clear the same entries.
 */
#include "KyAppGhosts.h"

#include "KyActionGameMode.h"
#include "KyAppBoatRacer.h"
#include "KyBoatManager.h"
#include "KyChallengeGame.h"
#include "KyGameUtil.h"
#include "KyGhostBoatEntity.h"
#include "KyGhostRecorderList.h"
#include "KySpreadsheetAsset.h"
#include "KyUiBoat.h"

namespace {
std::unique_ptr<KyBaseGame> makeChallengeGame(KyProject* level, KyGameConfig* config) {
    return std::make_unique<KyChallengeGame>(level, config);
}

KyBoatEntity* challengeBoatOf(KyRacer& racer) {
    // A racer of another class gives null. The boat is only lent: the racer keeps its reference.
    auto* boat = dynamic_cast<KyAppBoatRacer*>(&racer);
    return boat ? &boat->getBoat() : nullptr;
}

void recordedBoats(std::vector<KyBoatEntity*>& humans, std::vector<KyBoatEntity*>& ais) {
    const KyBoatManager* boats = KyBoatManager::instance();
    // Without a boat manager both lists stay as the caller passed them; they are not emptied.
    if (!boats) return;
    humans = boats->getLocalHumanBoats();
    ais = boats->getAiBoats();
}
}  // namespace

void KyAppGhosts::install() {
    KyActionGameMode::setGameFactory("Challenge", &makeChallengeGame);
    KyChallengeGame::hooks().getBoat = &challengeBoatOf;
    KyGhostBoatEntity::hooks().findStunt = &KyGhostBoatEntity::findTableStunt;
    auto lookupColor = [](const char* name, KyColor& out) {
        if (const KyGameUtil* util = KyGameUtil::instance()) return util->lookupColor(name, out);
        // Without the game utility the sheet is read again for each lookup, so colours can be
        // found before it exists.
        KyJsonContainer rows;
        KySpreadsheetAsset::readSheet("Colors", rows);
        return KyGameUtil::lookupColor(rows, name, out);
    };
    KyGhostBoatEntity::hooks().lookupColor = lookupColor;
    KyUiBoat::hooks().lookupColor = lookupColor;
    KyGhostRecorderList::hooks().getBoats = &recordedBoats;
}

void KyAppGhosts::uninstall() {
    KyActionGameMode::setGameFactory("Challenge", nullptr);
    KyChallengeGame::hooks().getBoat = nullptr;
    KyGhostBoatEntity::hooks().findStunt = nullptr;
    KyGhostBoatEntity::hooks().lookupColor = nullptr;
    KyUiBoat::hooks().lookupColor = nullptr;
    KyGhostRecorderList::hooks().getBoats = nullptr;
}
