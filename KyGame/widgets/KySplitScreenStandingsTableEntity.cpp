/*
 * Turns the stored championship table into rows and cells. The row number is the key: row + 1 is
 * looked up as "Rank" in the stored entries and as a rank among the boats, so text comes partly
 * from the entry and partly from the boat, while images and highlighting depend on the boat alone.
 * The table is fetched again on each call, so nothing here goes stale when the game data changes.
 */
#include "KySplitScreenStandingsTableEntity.h"

#include "KyBoatEntity.h"
#include "KyJsonContainer.h"
#include "KyRaceResultsTableEntity.h"
#include "KyStorageManager.h"

#include <cstdio>

const KyTypeRecord KySplitScreenStandingsTableEntity::kTypeRecord{"KySplitScreenStandingsTableEntity",
                                                                  &KyGameTableEntity::kTypeRecord};

KySplitScreenStandingsTableEntity::KySplitScreenStandingsTableEntity(bool teams) {
    // The order of these calls must match the Column enum, whose values getCellText() and
    // drawCellImage() compare with the column index. "Team" comes last so that the other indices
    // are the same with and without it.
    addTextColumn("Place", true);
    addTextColumn("Driver", true);
    addTextColumn("Boat", true);
    addTextColumn("Points", true);
    addImageColumn("Decal", false);
    addImageColumn("Number", false);
    if (teams) addTextColumn("Team", true);
}

const KyJsonContainer& KySplitScreenStandingsTableEntity::getTable() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return KyJsonContainer::null;
    return static_cast<const KyJsonContainer&>(storage->getGameData())["ChampTable"];
}

const KyJsonContainer& KySplitScreenStandingsTableEntity::findEntry(int32_t row) {
    const KyJsonContainer& table = getTable();
    if (table.getType() != KyJsonContainer::kArray) return KyJsonContainer::null;
    // Entries may be stored in any order, so they are searched: row 0 looks for rank 1. With
    // duplicate ranks the first entry wins.
    for (int i = 0; i < table.size(); ++i) {
        int rank = 0;
        if (table[i]["Rank"].getValue(rank) && rank == row + 1) return table[i];
    }
    return KyJsonContainer::null;
}

int32_t KySplitScreenStandingsTableEntity::getRowCount() {
    const KyJsonContainer& table = getTable();
    // This counts entries, not ranks, so a gap in the ranks leaves a row for which findEntry()
    // returns null.
    return table.getType() == KyJsonContainer::kArray ? table.size() : 0;
}

const char* KySplitScreenStandingsTableEntity::getCellText(int32_t row, int32_t column) {
    // The returned pointer is to this member buffer, so the text lasts only until the next call.
    // Clearing it first makes an unknown column or a missing boat read as empty.
    m_text[0] = '\0';
    const KyJsonContainer& entry = findEntry(row);
    char number[32];
    int value = 0;
    std::string text;
    switch (column) {
    case kPlace:
        std::snprintf(number, sizeof number, "%d", int(row + 1));
        copyText(m_text, sizeof m_text, number);
        break;
    case kDriver:
        if (const KyBoatEntity* boat = KyRaceResultsTableEntity::findBoatByRank(row + 1))
            copyText(m_text, sizeof m_text, boat->displayName);
        break;
    case kBoat:
        if (entry["Boat"].getValue(text)) copyText(m_text, sizeof m_text, getLocalizedText(text));
        break;
    case kPoints:
    case kTeam:
        entry[column == kPoints ? "Points" : "Team"].getValue(value);
        std::snprintf(number, sizeof number, "%d", value);
        copyText(m_text, sizeof m_text, number);
        break;
    default: break;
    }
    return m_text;
}

void KySplitScreenStandingsTableEntity::drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect,
                                                      const KyRect& source) {
    KyBoatEntity* boat = KyRaceResultsTableEntity::findBoatByRank(row + 1);
    if (!boat) return;
    const KyModelPatch* patch = KyRaceResultsTableEntity::getBoatPatch(boat);
    if (column == kDecal) drawDecalFromPatch(patch, depth, rect, source);
    else if (column == kNumber) drawNumberFromPatch(patch, boat->getPaintColor(0), depth, rect, source);
}

bool KySplitScreenStandingsTableEntity::isRowHighlighted(int32_t row) {
    return KyRaceResultsTableEntity::isPlayedHere(KyRaceResultsTableEntity::findBoatByRank(row + 1));
}
