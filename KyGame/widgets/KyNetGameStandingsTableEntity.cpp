#include "KyNetGameStandingsTableEntity.h"

#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyRaceResultsTableEntity.h"

#include <algorithm>
#include <cstdio>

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
    std::stable_sort(boats.begin(), boats.end(),
                     [](const KyBoatEntity* a, const KyBoatEntity* b) { return a->race.points > b->race.points; });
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
