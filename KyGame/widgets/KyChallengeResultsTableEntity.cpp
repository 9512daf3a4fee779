/*
 * Collects the challenge's ghosts and the first racing boat into one list sorted by time, and
 * answers the table's questions about it. onPostLoad fills m_rows once; the cell, image and
 * highlight methods only read it, so times and names are those of that moment. A row belongs to
 * the player exactly when its playerBoat is set, and that pointer also decides where the row's
 * paint comes from.
 */
#include "KyChallengeResultsTableEntity.h"

#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyRaceResultsTableEntity.h"
#include "KyStringUtil.h"

#include <algorithm>
#include <cstdio>

const KyTypeRecord KyChallengeResultsTableEntity::kTypeRecord{"KyChallengeResultsTableEntity",
                                                              &KyGameTableEntity::kTypeRecord};

KyChallengeResultsTableEntity::Hooks& KyChallengeResultsTableEntity::hooks() {
    static Hooks h;
    return h;
}

// The columns are added in the order of the Column enum, whose values getCellText and
// drawCellImage test; keep the two in step.
KyChallengeResultsTableEntity::KyChallengeResultsTableEntity() {
    addTextColumn("Place", true);
    addTextColumn("Driver", true);
    addTextColumn("Boat", false);
    addTextColumn("TotalTime", true);
    addImageColumn("Decal", false);
    addImageColumn("Number", false);
}

void KyChallengeResultsTableEntity::onPostLoad() {
    KyGameTableEntity::onPostLoad();
    m_rows.clear();
    std::vector<KyGhost> ghosts;
    if (hooks().listGhosts.isInstalled()) hooks().listGhosts(ghosts);
    for (KyGhost& g : ghosts) {
        KyRow row;
        row.name = g.name;
        if (!g.boatName.empty()) row.boat = getLocalizedText(g.boatName);
        row.time = g.time;
        // Comes last because it moves the ghost's strings away; the fields above are copied out of
        // it first.
        row.ghost = std::move(g);
        m_rows.push_back(std::move(row));
    }
    const KyBoatManager* boats = KyBoatManager::instance();
    if (boats && !boats->getBoats().empty() && boats->getBoats().front()) {
        KyBoatEntity* boat = boats->getBoats().front();
        KyRow row;
        row.name = boat->displayName;
        row.boat = getLocalizedText(boat->boatName);
        row.time = float(boat->race.raceTime);
        row.playerBoat = boat;
        m_rows.push_back(std::move(row));
    }
    // The player was appended last, so a stable sort puts him behind ghosts with the same time:
    // ghosts at 61.2 and 58.0 and a player at 61.2 take places 2, 1 and 3.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const KyRow& a, const KyRow& b) { return a.time < b.time; });
}

// The result points into m_text, which the next call overwrites, so it has to be used or copied
// before then. A bad row or an image column gives an empty string.
const char* KyChallengeResultsTableEntity::getCellText(int32_t row, int32_t column) {
    m_text[0] = '\0';
    if (row < 0 || row >= getRowCount()) return m_text;
    const KyRow& r = m_rows[size_t(row)];
    char number[32];
    switch (column) {
    case kPlace:
        std::snprintf(number, sizeof number, "%d", int(row + 1));
        copyText(m_text, sizeof m_text, number);
        break;
    case kDriver: copyText(m_text, sizeof m_text, r.name); break;
    case kBoat: copyText(m_text, sizeof m_text, r.boat); break;
    case kTotalTime:
        copyText(m_text, sizeof m_text, KyStringUtil::formatTimeSeconds(2, r.time, number, int(sizeof number)));
        break;
    default: break;
    }
    return m_text;
}

void KyChallengeResultsTableEntity::drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect,
                                                  const KyRect& source) {
    if (row < 0 || row >= getRowCount()) return;
    const KyRow& r = m_rows[size_t(row)];
    const KyModelPatch* patch = r.playerBoat ? KyRaceResultsTableEntity::getBoatPatch(r.playerBoat) : r.ghost.patch;
    const KyColor color = r.playerBoat ? r.playerBoat->getPaintColor(0) : r.ghost.color1;
    if (column == kDecal) drawDecalFromPatch(patch, depth, rect, source);
    else if (column == kNumber) drawNumberFromPatch(patch, color, depth, rect, source);
}

bool KyChallengeResultsTableEntity::isRowHighlighted(int32_t row) {
    return row >= 0 && row < getRowCount() && m_rows[size_t(row)].playerBoat != nullptr;
}
