/*
 * Draws the challenge's participant list out of the stored game data. On "OnUIDraw" the base calls
 * drawRows, which finds the document through the storage manager and passes it to drawDocument;
 * that draws either one line per table entry or a single status text. Entries keep the document's
 * order, and no rank is filled in because the base is built without the rank column.
 */
#include "KyChallengeParticipantsEntity.h"

#include "KyJsonContainer.h"
#include "KyLeaderboardHelper.h"
#include "KyParams.h"
#include "KyStorageManager.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"

#include <utility>

const KyTypeRecord KyChallengeParticipantsEntity::kTypeRecord{"KyChallengeParticipantsEntity",
                                                              &KyChallengeTableBaseEntity::kTypeRecord};

KyChallengeParticipantsEntity::KyChallengeParticipantsEntity() : KyChallengeTableBaseEntity(false) {
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) {
        m_transition->tick(KyParams::KyAccessor(params).getFloat());
    });
}

void KyChallengeParticipantsEntity::drawRows(float alpha) {
    beginDraw();
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return;
    const KyJsonContainer& data = storage->getGameData();
    if (data.getType() != KyJsonContainer::kObject || !data.hasMember("ChallengeParticipants")) return;
    drawDocument(data["ChallengeParticipants"], alpha);
}

void KyChallengeParticipantsEntity::drawDocument(const KyJsonContainer& participants, float alpha) {
    beginDraw();
    if (participants.getType() != KyJsonContainer::kObject) return;
    KyUIDrawParams params;
    getUIDrawParams(this, params);
    const std::string player = KyLeaderboardHelper::playerId();
    if (participants.hasMember("Table") && participants["Table"].getType() == KyJsonContainer::kArray) {
        const KyJsonContainer& table = participants["Table"];
        for (int j = 0; j < table.size(); ++j) {
            const KyJsonContainer& entry = table[j];
            KyDrawnRow line;
            line.row = j;
            float time = 0.0f;
            // An entry that is not an object still takes up its line: the name stays empty, the
            // tint is off and the score cell gets the text for time 0.
            if (entry.getType() == KyJsonContainer::kObject) {
                std::string id;
                entry["GamerID"].getValue(id);
                line.own = id == player;
                entry["GamerTag"].getValue(line.gamerTag);
                entry["Time"].getValue(time);
            }
            line.score = formatTime(time);
            drawLine(params, j, std::move(line), alpha);
        }
        // An array under "Table" wins even when it is empty; "Info" is not looked at then.
        return;
    }
    std::string info;
    if (participants.hasMember("Info") && participants["Info"].getValue(info)) drawLocalizedText(params, info, m_info, alpha);
}
