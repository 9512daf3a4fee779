/*
 * Fills the grid with one painted tile per racing number, opens it on the current boat's number
 * and broadcasts a new choice. Tiles are added in ascending order from 0, which lets the selected
 * index serve as the number.
 */
#include "KyNumberGridListEntity.h"

#include "KyEventManager.h"
#include "KyGameGfxUtil.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyLog.h"
#include "KyParams.h"

#include <algorithm>

const KyTypeRecord KyNumberGridListEntity::kTypeRecord{"KyNumberGridListEntity", &KyGridListEntity::kTypeRecord};

void KyNumberGridListEntity::buildItems() {
    KyColor a{0, 0, 0, 255}, b{0, 0, 0, 255};
    const KyGameManager* game = KyGameManager::instance();
    const KyGameManager::Boat* boat = game ? game->findBoat(game->getCurrentBoatName()) : nullptr;
    // Both colours start black and stay so when there is no boat or no colour table.
    if (const KyGameUtil* util = KyGameUtil::instance(); util && boat) {
        util->lookupColor(boat->color2.c_str(), a);
        util->lookupColor(boat->color3.c_str(), b);
    }
    KyGameGfxUtil* gfx = KyGameGfxUtil::instance();
    // Without the graphics helper the items are still added, with no texture, so index and number
    // keep matching.
    for (int32_t i = 0; i < kNumbers; ++i) addItem(std::string(), gfx ? gfx->createNumberTexture(i, a, b) : nullptr, false);
}

void KyNumberGridListEntity::onPostLoad() {
    KyGridListEntity::onPostLoad();
    const KyGameManager* game = KyGameManager::instance();
    const KyGameManager::Boat* boat = game ? game->findBoat(game->getCurrentBoatName()) : nullptr;
    // A stored 140 opens on 99, and -3 on 0.
    if (!boat) return;
    // A number from an old or edited save may lie outside the grid.
    setInitialSelection(std::clamp(boat->decalNumber, 0, kNumbers - 1));
}

void KyNumberGridListEntity::applySelection() {
    kyLog("garage: number %d\n", m_selection);
    if (KyEventManager* events = KyEventManager::instance()) {
        KyParams params;
        params.addInt(m_selection);
        events->broadcast("SetDecalNumber", params);
    }
}
