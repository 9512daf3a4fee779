/*
 * Answers a table's row and cell requests from live boat data. Row r is turned into place r + 1,
 * and the boat is looked up afresh for each cell, so no row data is kept between calls. Text cells
 * share one member buffer, while the decal and number cells are drawn from the boat's patch. The
 * static helpers use no table state and can be called without an instance.
 */
#include "KyRaceResultsTableEntity.h"

#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyBoatVisual.h"
#include "KyGameUtil.h"
#include "KyStringUtil.h"

#include <cstdio>

const KyTypeRecord KyRaceResultsTableEntity::kTypeRecord{"KyRaceResultsTableEntity", &KyGameTableEntity::kTypeRecord};

KyRaceResultsTableEntity::KyRaceResultsTableEntity(bool splitScreen) : m_splitScreen(splitScreen) {
    // The columns are added in the order of the Column enum, because getCellText() and
    // drawCellImage() compare the column index with its values. A column added or moved here needs
    // the same change there.
    addTextColumn("Place", true);
    addTextColumn("Driver", true);
    addTextColumn("Boat", true);
    addTextColumn("Points", splitScreen);
    addTextColumn("TotalTime", false);
    addImageColumn("Decal", false);
    addImageColumn("Number", false);
}

KyBoatEntity* KyRaceResultsTableEntity::findBoatByPlace(int32_t place) {
    const KyBoatManager* boats = KyBoatManager::instance();
    if (!boats) return nullptr;
    // Null entries are skipped, and if two boats held the same place the first in the manager's
    // order would win.
    for (KyBoatEntity* b : boats->getBoats())
        if (b && b->race.place == place) return b;
    return nullptr;
}

KyBoatEntity* KyRaceResultsTableEntity::findBoatByRank(int32_t rank) {
    const KyBoatManager* boats = KyBoatManager::instance();
    if (!boats) return nullptr;
    for (KyBoatEntity* b : boats->getBoats())
        if (b && b->race.rank == rank) return b;
    return nullptr;
}

bool KyRaceResultsTableEntity::isPlayedHere(const KyBoatEntity* boat) {
    const KyBoatDriver* driver = boat ? boat->getDriver() : nullptr;
    return driver && driver->isHuman() && driver->isLocal();
}

const KyModelPatch* KyRaceResultsTableEntity::getBoatPatch(KyBoatEntity* boat) {
    return boat ? &boat->getVisual().getModels().getPatch() : nullptr;
}

int32_t KyRaceResultsTableEntity::getPlacePoints(int32_t index) {
    // A place the table does not reach (or no table) earns nothing.
    const KyGameUtil* game = KyGameUtil::instance();
    if (!game || index < 0) return 0;
    const KyJsonContainer& table = game->getDatabase("ConstantDB")["PointsTable"];
    // The index counts from 0, so the winner in row 0 reads element 0. With 8 elements, index 7 is
    // the last that can earn points.
    if (table.getType() != KyJsonContainer::kArray || index >= table.size()) return 0;
    int value = 0;
    return table[index].getValue(value) ? int32_t(value) : 0;
}

int32_t KyRaceResultsTableEntity::getRowCount() {
    const KyBoatManager* boats = KyBoatManager::instance();
    // This is the length of the manager's list, null entries included, so a row may exist for
    // which findBoatByPlace() finds nothing.
    return boats ? int32_t(boats->getBoats().size()) : 0;
}

const char* KyRaceResultsTableEntity::getCellText(int32_t row, int32_t column) {
    // Clearing first makes the early return and the cases that copy nothing yield an empty cell.
    // The returned pointer refers to m_text, so the next call overwrites it.
    m_text[0] = '\0';
    const KyBoatEntity* boat = findBoatByPlace(row + 1);
    if (!boat) return m_text;
    char number[32];
    switch (column) {
    case kPlace:
        std::snprintf(number, sizeof number, "%d", int(row + 1));
        copyText(m_text, sizeof m_text, number);
        break;
    case kDriver: copyText(m_text, sizeof m_text, boat->displayName); break;
    case kBoat: copyText(m_text, sizeof m_text, getLocalizedText(boat->boatName)); break;
    case kPoints:
        // The test for dnf comes before finished, so a boat with both flags set earns no points
        // here. A boat with neither flag keeps the empty text.
        if (boat->race.dnf) {
            copyText(m_text, sizeof m_text, m_splitScreen ? std::string("0") : getLocalizedText("Common_DNF"));
        } else if (boat->race.finished) {
            // The row serves directly as the points index, since both count from 0 while places
            // count from 1.
            std::snprintf(number, sizeof number, "%d", int(getPlacePoints(row)));
            copyText(m_text, sizeof m_text, number);
        }
        break;
    case kTotalTime:
        if (boat->race.dnf) {
            copyText(m_text, sizeof m_text, getLocalizedText("Common_DNF"));
        } else if (boat->race.finished) {
            KyStringUtil::formatTimeSeconds(2, float(boat->race.raceTime), number, int(sizeof number));
            copyText(m_text, sizeof m_text, number);
        } else {
            copyText(m_text, sizeof m_text, getLocalizedText("Common_MissingTime"));
        }
        break;
    default: break;
    }
    return m_text;
}

void KyRaceResultsTableEntity::drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect,
                                             const KyRect& source) {
    KyBoatEntity* boat = findBoatByPlace(row + 1);
    if (!boat) return;
    if (column == kDecal) drawDecalFromPatch(getBoatPatch(boat), depth, rect, source);
    else if (column == kNumber) drawNumberFromPatch(getBoatPatch(boat), boat->getPaintColor(0), depth, rect, source);
}

bool KyRaceResultsTableEntity::isRowHighlighted(int32_t row) { return isPlayedHere(findBoatByPlace(row + 1)); }
