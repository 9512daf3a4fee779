/*
 * Fills a grid from a sheet of decals filtered by what the profile owns, and reports the selected
 * one to the rest of the game. buildItems makes the items, onPostLoad then looks for the boat's
 * decal among them, and applySelection announces a later choice. The load and selection paths both
 * end in updateUnlockMacro, which derives the unlock text from the selected item's name.
 */
#include "KyDecalGridListEntity.h"

#include "KyEventManager.h"
#include "KyFontMacros.h"
#include "KyGameGfxUtil.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyStringDB.h"

#include <cmath>

const KyTypeRecord KyDecalGridListEntity::kTypeRecord{"KyDecalGridListEntity", &KyGridListEntity::kTypeRecord};

namespace {
// Integers pass as they are and finite floats are truncated, so 1.0 gives 1 and 0.5 gives 0. Other
// cell types give 0, which buildItems takes as not hidden, even for a string "1".
int32_t decalGridInt(const KyJsonContainer& cell) {
    if (cell.getType() == KyJsonContainer::kInt) return cell.asInt();
    if (cell.getType() == KyJsonContainer::kFloat) {
        const float v = cell.asFloat();
        return std::isfinite(v) && std::fabs(v) < 2.0e9f ? int32_t(v) : 0;
    }
    return 0;
}
}  // namespace

bool KyDecalGridListEntity::isDecalOwned(const std::string& name) {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return false;
    const auto& decals = game->getDecals();
    const auto it = decals.find(name);
    return it != decals.end() && it->second.isOwned;
}

void KyDecalGridListEntity::buildItems() {
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return;
    const KyJsonContainer& rows = util->getSheet("Decals");
    if (rows.getType() != KyJsonContainer::kArray || rows.size() < 1) return;
    const int nameCol = KyGameUtil::findSheetColumn(rows, "Name");
    const int hiddenCol = KyGameUtil::findSheetColumn(rows, "Hidden");
    KyGameGfxUtil* gfx = KyGameGfxUtil::instance();
    for (int r = 1; r < rows.size(); ++r) {
        const KyJsonContainer& row = rows[r];
        std::string name;
        if (nameCol >= 0 && row[nameCol].getType() == KyJsonContainer::kString) name = row[nameCol].asString();
        const int32_t hidden = hiddenCol >= 0 ? decalGridInt(row[hiddenCol]) : 0;
        const bool owned = isDecalOwned(name);
        // Skipped rows leave no gap, so an item's index is not its sheet row: with row 2 skipped,
        // row 3 becomes item 1. Look items up by name, as onPostLoad does.
        if (hidden != 0 && !owned) continue;
        // A row without a usable name still gets a cell, with no texture and locked unless the
        // profile has an owned record under that name.
        addItem(name, gfx && !name.empty() ? gfx->createDecalTexture(name) : nullptr, !owned);
    }
}

void KyDecalGridListEntity::onPostLoad() {
    // The base goes first because the search below reads m_items, which must be filled by then.
    KyGridListEntity::onPostLoad();
    const KyGameManager* game = KyGameManager::instance();
    const KyGameManager::Boat* boat = game ? game->findBoat(game->getCurrentBoatName()) : nullptr;
    if (boat)
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].name == boat->decalName) {
                setInitialSelection(int32_t(i));
                break;
            }
    // Also when the boat's decal is none of the grid's: the text then
    // speaks of the cell that stands selected instead of showing the
    // macro's name or an earlier visit's text.
    updateUnlockMacro();
}

void KyDecalGridListEntity::applySelection() {
    if (m_selection < 0 || m_selection >= int32_t(m_items.size())) return;
    const KyItem& item = m_items[size_t(m_selection)];
    kyLog("garage: decal %s%s\n", item.name.c_str(), item.locked ? " (locked)" : "");
    if (KyEventManager* events = KyEventManager::instance()) {
        KyParams params;
        params.addString(m_items[size_t(m_selection)].name.c_str());
        events->broadcast("SetDecalImage", params);
    }
    updateUnlockMacro();
}

void KyDecalGridListEntity::updateUnlockMacro() const {
    KyFontMacros* macros = KyFontMacros::instance();
    if (!macros) return;
    // With no valid selection the macro is cleared, so text from an earlier decal can't linger.
    if (m_selection < 0 || m_selection >= int32_t(m_items.size())) {
        macros->setMacro("UNLOCK_DECAL", "");
        return;
    }
    const std::string id = "Unlock_Decal_" + m_items[size_t(m_selection)].name;
    KyStringDB* strings = KyStringDB::instance();
    // Without a string database the id itself becomes the text, for example "Unlock_Decal_Shark"
    // for a decal named "Shark".
    macros->setMacro("UNLOCK_DECAL", strings ? strings->getString(id.c_str()).c_str() : id.c_str());
}
