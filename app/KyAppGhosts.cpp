#include "KyAppGhosts.h"

#include "KyActionGameMode.h"
#include "KyAppBoatRacer.h"
#include "KyBoatManager.h"
#include "KyChallengeGame.h"
#include "KyColorSheet.h"
#include "KyGhostBoatEntity.h"
#include "KyGhostRecorderList.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyStuntTable.h"
#include "KyUiBoat.h"

namespace {
std::unique_ptr<KyBaseGame> makeChallengeGame(KyProject* level, KyGameConfig* config) {
    return std::make_unique<KyChallengeGame>(level, config);
}

KyBoatEntity* challengeBoatOf(KyRacer& racer) {
    auto* boat = dynamic_cast<KyAppBoatRacer*>(&racer);
    return boat ? &boat->getBoat() : nullptr;
}

// A replayed stunt from the current stunt table: a top-level one, or a
// follow-up of the stunt named by `parentHash`.
bool findReplayedStunt(uint32_t hash, uint32_t parentHash, KyGhostBoatEntity::StuntInfo& out) {
    const KyStuntTable* table = KyStuntTable::current();
    if (!table) return false;
    const KyStunt* stunt = nullptr;
    if (parentHash == 0) {
        stunt = KyStuntTable::findStunt(table->getRootStunts(), hash);
    } else if (const KyStunt* parent = table->findAnyStunt(parentHash)) {
        stunt = KyStuntTable::findStunt(parent->followUps, hash);
    }
    if (!stunt || !stunt->group) return false;
    out.detach = stunt->detach;
    out.blendInTime = stunt->group->blendInTime;
    out.blendOutTime = stunt->group->blendOutTime;
    out.timeFactor = stunt->group->timeFactor;
    out.animationDuration = stunt->animationLength;
    return true;
}

void recordedBoats(std::vector<KyBoatEntity*>& humans, std::vector<KyBoatEntity*>& ais) {
    const KyBoatManager* boats = KyBoatManager::instance();
    if (!boats) return;
    humans = boats->getLocalHumanBoats();
    ais = boats->getAiBoats();
}
}  // namespace

void KyAppGhosts::install() {
    KyActionGameMode::setGameFactory("Challenge", &makeChallengeGame);
    KyChallengeGame::hooks().getBoat = &challengeBoatOf;
    KyGhostBoatEntity::hooks().findStunt = &findReplayedStunt;
    KyGhostBoatEntity::hooks().lookupColor = [](const char* name, KyColor& out) { return KyColorSheet::lookup(name, out); };
    KyUiBoat::hooks().lookupColor = [](const char* name, KyColor& out) { return KyColorSheet::lookup(name, out); };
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
