#include "KyNetGameStandingsTableEntity.h"

#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyLog.h"
#include "KyRaceResultsTableEntity.h"

#include <algorithm>
#include <cstdio>
#include <string>

const KyTypeRecord KyNetGameStandingsTableEntity::kTypeRecord{"KyNetGameStandingsTableEntity",
                                                              &KyGameTableEntity::kTypeRecord};

KyNetGameStandingsTableEntity::KyNetGameStandingsTableEntity() {
    addTextColumn("Place", true);
    addTextColumn("Driver", true);
    addTextColumn("Boat", true);
    addTextColumn("Points", true);
    addImageColumn("Decal", false);
    addImageColumn("Number", false);
}

void KyNetGameStandingsTableEntity::onUITick(const KyParams&) { rebuildRows(); }

void KyNetGameStandingsTableEntity::rebuildRows() {
    std::vector<KyBoatEntity*> boats;
    if (const KyBoatManager* manager = KyBoatManager::instance())
        for (KyBoatEntity* b : manager->getBoats())
            if (b) boats.push_back(b);
    std::sort(boats.begin(), boats.end(), &KyNetGameStandingsTableEntity::isAhead);
    m_rows.assign(boats.size(), KyRow());
    int32_t place = 0;
    for (size_t j = 0; j < boats.size(); ++j) {
        KyRow& row = m_rows[j];
        KyBoatEntity* boat = boats[j];
        row.boat = boat;
        row.highlight = KyRaceResultsTableEntity::isPlayedHere(boat);
        if (j == 0 || boat->race.points < boats[j - 1]->race.points) place = int32_t(j) + 1;
        std::snprintf(row.place, sizeof row.place, "%d", int(place));
        copyText(row.driver, sizeof row.driver, boat->displayName);
        copyText(row.boatName, sizeof row.boatName, getLocalizedText(boat->boatName));
        std::snprintf(row.points, sizeof row.points, "%d", int(boat->race.points));
    }
    // Each table as it changes, to compare what the machines of a match show.
    std::string text;
    for (const KyRow& row : m_rows)
        text += std::string(text.empty() ? "" : ", ") + row.place + ". " + row.driver + " " + row.points;
    if (text != m_logged) {
        m_logged = text;
        kyLog("net game: standings %s\n", text.c_str());
    }
}

bool KyNetGameStandingsTableEntity::isAhead(const KyBoatEntity* a, const KyBoatEntity* b) {
    // Only what every machine of the match agrees on at every moment: the
    // points, then the players' ids (the boat manager's order puts this
    // machine's own boat first). Who has finished is left out: a machine
    // learns of its own boat's finish before the others' messages arrive,
    // so ordering by it would show each machine a table of its own.
    if (a->race.points != b->race.points) return a->race.points > b->race.points;
    if (a->netGameId != b->netGameId) return a->netGameId < b->netGameId;
    return a->displayName < b->displayName;
}

const char* KyNetGameStandingsTableEntity::getCellText(int32_t row, int32_t column) {
    if (row < 0 || row >= getRowCount()) return "";
    const KyRow& r = m_rows[size_t(row)];
    switch (column) {
    case kPlace: return r.place;
    case kDriver: return r.driver;
    case kBoat: return r.boatName;
    case kPoints: return r.points;
    default: return "";
    }
}

void KyNetGameStandingsTableEntity::drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect,
                                                  const KyRect& source) {
    if (row < 0 || row >= getRowCount()) return;
    KyBoatEntity* boat = m_rows[size_t(row)].boat;
    const KyModelPatch* patch = KyRaceResultsTableEntity::getBoatPatch(boat);
    if (column == kDecal) drawDecalFromPatch(patch, depth, rect, source);
    else if (column == kNumber) drawNumberFromPatch(patch, boat->getPaintColor(0), depth, rect, source);
}

bool KyNetGameStandingsTableEntity::isRowHighlighted(int32_t row) {
    return row >= 0 && row < getRowCount() && m_rows[size_t(row)].highlight;
}
