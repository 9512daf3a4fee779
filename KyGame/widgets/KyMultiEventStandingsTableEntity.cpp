/*
 * Fills a standings table for the current multi-event from the stored user data. The table asks
 * for a row count, then for each cell's text or image; every request finds the row's entry by rank
 * and takes the player's details from the event data and profile, and an opponent's from the
 * "Opponents" sheet. Nothing is cached between requests, so the cells follow the stored data.
 */
#include "KyMultiEventStandingsTableEntity.h"

#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyStorageManager.h"

#include <cstdio>

const KyTypeRecord KyMultiEventStandingsTableEntity::kTypeRecord{"KyMultiEventStandingsTableEntity",
                                                                 &KyGameTableEntity::kTypeRecord};

// The order of these calls must stay in step with the column constants, kPlace to kNumber, that
// getCellText and drawCellImage compare against.
KyMultiEventStandingsTableEntity::KyMultiEventStandingsTableEntity() {
    addTextColumn("Place", true);
    addTextColumn("Driver", true);
    addTextColumn("Boat", true);
    addTextColumn("Points", true);
    addImageColumn("Decal", false);
    addImageColumn("Number", false);
}

// Gives the null container when a manager is missing or no multi-event is current. Callers
// therefore check the type of what they read from it.
const KyJsonContainer& KyMultiEventStandingsTableEntity::getMultiEventData() {
    const KyGameUtil* game = KyGameUtil::instance();
    KyStorageManager* storage = KyStorageManager::instance();
    std::string name;
    if (!game || !storage || !game->getCurrentMultiEvent(name)) return KyJsonContainer::null;
    const KyJsonContainer& user = storage->getUserData();
    return user["MultiEventData"][name];
}

// Rows are ordered by rank, not by position in the array: with ranks 2, 1, 3 stored in that order,
// row 0 returns the second element. If two entries share a rank, the first one wins.
const KyJsonContainer& KyMultiEventStandingsTableEntity::findEntry(int32_t row) {
    const KyJsonContainer& table = getMultiEventData()["Table"];
    if (table.getType() != KyJsonContainer::kArray) return KyJsonContainer::null;
    for (int i = 0; i < table.size(); ++i) {
        int rank = 0;
        if (table[i]["Rank"].getValue(rank) && rank == row + 1) return table[i];
    }
    return KyJsonContainer::null;
}

// Counts entries, while findEntry looks for ranks, so ranks must run from 1 to this count for
// every row to find its entry.
int32_t KyMultiEventStandingsTableEntity::getRowCount() {
    const KyJsonContainer& table = getMultiEventData()["Table"];
    return table.getType() == KyJsonContainer::kArray ? table.size() : 0;
}

// Returns true on every path, so the result does not tell whether an opponent was found. Without
// an entry the outputs are left untouched, which is why callers pass in initialised values; an
// opponent missing from the sheet gives empty strings and 0.
bool KyMultiEventStandingsTableEntity::getOpponentInfo(int32_t row, std::string& displayName, std::string& skin,
                                                       std::string& boat, int32_t& number) {
    const KyJsonContainer& entry = findEntry(row);
    if (entry.getType() != KyJsonContainer::kObject) return true;
    displayName.clear();
    skin.clear();
    boat.clear();
    number = 0;
    const KyGameUtil* game = KyGameUtil::instance();
    std::string opponent;
    entry["Opponent"].getValue(opponent);
    if (!game) return true;
    const KyJsonContainer& rows = game->getSheet("Opponents");
    const KyJsonContainer* r = KyGameUtil::findSheetRow(rows, "Name", opponent.c_str());
    if (!r) return true;
    KyGameUtil::sheetCell(rows, *r, "DisplayName").getValue(displayName);
    KyGameUtil::sheetCell(rows, *r, "Skin").getValue(skin);
    KyGameUtil::sheetCell(rows, *r, "Boat").getValue(boat);
    const KyJsonContainer& n = KyGameUtil::sheetCell(rows, *r, "Number");
    int value = 0;
    // Only a numeric cell is read; an empty or text cell leaves the racing number at 0.
    if (n.getType() == KyJsonContainer::kInt || n.getType() == KyJsonContainer::kFloat) n.getValue(value);
    number = value;
    return true;
}

// The returned pointer is the shared m_text buffer, which the next call overwrites, so the text
// must be used or copied before then.
const char* KyMultiEventStandingsTableEntity::getCellText(int32_t row, int32_t column) {
    m_text[0] = '\0';
    const KyJsonContainer& entry = findEntry(row);
    char number[32];
    bool player = false;
    entry["Player"].getValue(player);
    std::string driver, skin, boat;
    int32_t racingNumber = 0;
    // Only these two columns need names, so the others skip the opponent sheet lookup.
    if (column == kDriver || column == kBoat) {
        if (player) {
            getMultiEventData()["PlayerDriver"].getValue(driver);
            getMultiEventData()["PlayerBoat"].getValue(boat);
        } else {
            getOpponentInfo(row, driver, skin, boat, racingNumber);
        }
    }
    switch (column) {
    case kPlace:
        // The place comes from the row index, so row 0 shows 1 even when no entry has that rank.
        std::snprintf(number, sizeof number, "%d", int(row + 1));
        copyText(m_text, sizeof m_text, number);
        break;
    case kDriver: copyText(m_text, sizeof m_text, getLocalizedText(driver)); break;
    case kBoat: copyText(m_text, sizeof m_text, getLocalizedText(boat)); break;
    case kPoints: {
        int points = 0;
        entry["Points"].getValue(points);
        std::snprintf(number, sizeof number, "%d", points);
        copyText(m_text, sizeof m_text, number);
        break;
    }
    default: break;
    }
    return m_text;
}

// Draws just the decal and number columns, and nothing for a row without an entry or without the
// game utility.
void KyMultiEventStandingsTableEntity::drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect,
                                                     const KyRect& source) {
    if (column != kDecal && column != kNumber) return;
    const KyJsonContainer& entry = findEntry(row);
    if (entry.getType() != KyJsonContainer::kObject) return;
    const KyGameUtil* game = KyGameUtil::instance();
    if (!game) return;
    bool player = false;
    entry["Player"].getValue(player);
    std::string decal;
    int32_t racingNumber = 0;
    // Starting values for the colours, so that they are defined before the lookups below run.
    KyColor colors[3] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    if (player) {
        std::string boatName;
        getMultiEventData()["PlayerBoat"].getValue(boatName);
        // Stays a default record when there is no profile or the boat is not among the profile's
        // boats; its decal, number and colours are then used as they are.
        KyGameManager::Boat record;
        if (const KyGameManager* profile = KyGameManager::instance()) {
            const auto it = profile->getBoats().find(boatName);
            if (it != profile->getBoats().end()) record = it->second;
        }
        decal = record.decalName;
        racingNumber = record.decalNumber;
        game->lookupColor(record.color1.c_str(), colors[0]);
        game->lookupColor(record.color2.c_str(), colors[1]);
        game->lookupColor(record.color3.c_str(), colors[2]);
    } else {
        std::string name, skin, boat;
        // Only the skin and racing number matter here; the skin then gives the decal and the three
        // colours.
        getOpponentInfo(row, name, skin, boat, racingNumber);
        game->getSkinColors(skin, decal, colors[0], colors[1], colors[2]);
    }
    if (column == kDecal) drawDecalCell(m_textures, decal, depth, rect, source);
    else drawNumberCell(m_textures, racingNumber, colors[0], colors[1], colors[2], depth, rect, source);
}

// The row to highlight is the one whose entry carries the "Player" flag; a row without an entry
// starts from false.
bool KyMultiEventStandingsTableEntity::isRowHighlighted(int32_t row) {
    bool player = false;
    findEntry(row)["Player"].getValue(player);
    return player;
}
