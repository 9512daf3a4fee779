/*
 * Serves the rows of the stunt results table from the game data's "Results" array. Text, images
 * and the highlight all go through findResult(), which searches by "Place", so the array need not
 * be sorted. The two lookups are static and keep no state; the object itself holds only the text
 * buffer and the texture helper.
 */
#include "KyStuntResultsTableEntity.h"

#include "KyBaseGame.h"
#include "KyJsonContainer.h"
#include "KyStringUtil.h"

#include <cstdio>

const KyTypeRecord KyStuntResultsTableEntity::kTypeRecord{"KyStuntResultsTableEntity",
                                                          &KyGameTableEntity::kTypeRecord};

KyStuntResultsTableEntity::KyStuntResultsTableEntity() {
    // Columns are added in the order of the Column enum, because the cell methods compare the
    // column index with its values.
    addTextColumn("Place", true);
    addTextColumn("Driver", true);
    addTextColumn("Boat", false);
    addTextColumn("Points", true);
    addImageColumn("Decal", false);
    addImageColumn("Number", false);
}

const KyJsonContainer& KyStuntResultsTableEntity::getResults() {
    return static_cast<const KyJsonContainer&>(KyBaseGame::gameData())["Results"];
}

const KyJsonContainer& KyStuntResultsTableEntity::findResult(int32_t place) {
    const KyJsonContainer& results = getResults();
    if (results.getType() != KyJsonContainer::kArray) return KyJsonContainer::null;
    // The first entry with the wanted place wins; the others with the same place are never shown.
    for (int i = 0; i < results.size(); ++i) {
        int p = 0;
        if (results[i]["Place"].getValue(p) && p == place) return results[i];
    }
    return KyJsonContainer::null;
}

int32_t KyStuntResultsTableEntity::getRowCount() {
    const KyJsonContainer& results = getResults();
    return results.getType() == KyJsonContainer::kArray ? results.size() : 0;
}

const char* KyStuntResultsTableEntity::getCellText(int32_t row, int32_t column) {
    // One buffer serves all cells, so a returned text must be used before the next call.
    m_text[0] = '\0';
    const KyJsonContainer& entry = findResult(row);
    char number[32];
    std::string text;
    int value = 0;
    switch (column) {
    case kPlace:
        // Places are stored from 0 but shown from 1: row 0 finds the entry with "Place" 0 and
        // prints "1". The number comes from the row, so it appears even when no entry matches.
        std::snprintf(number, sizeof number, "%d", int(row + 1));
        copyText(m_text, sizeof m_text, number);
        break;
    case kDriver:
        entry["Name"].getValue(text);
        copyText(m_text, sizeof m_text, text);
        break;
    case kBoat:
        if (entry["Boat"].getValue(text)) copyText(m_text, sizeof m_text, getLocalizedText(text));
        break;
    case kPoints:
        entry["Score"].getValue(value);
        copyText(m_text, sizeof m_text, KyStringUtil::formatInteger(value, number, int(sizeof number)));
        break;
    default: break;
    }
    return m_text;
}

void KyStuntResultsTableEntity::drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect,
                                              const KyRect& source) {
    // Text columns are filtered out here, and the flag passed on tells the racing number from the
    // decal.
    if (column == kDecal || column == kNumber)
        drawEntryImage(m_textures, findResult(row), column == kNumber, depth, rect, source);
}

bool KyStuntResultsTableEntity::isRowHighlighted(int32_t row) {
    bool player = false;
    findResult(row)["Player"].getValue(player);
    return player;
}
