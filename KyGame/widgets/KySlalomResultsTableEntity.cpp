/*
 * Shows slalom results that it reads from the stunt table's shared result list instead of from
 * boats. Each cell request looks up its entry again, while the dimming of the gates and time
 * columns is worked out once per UI tick and kept in two flags. getCellText() applies those flags
 * as a colour prefix, so text requested between ticks uses the last tick's decision. Images go
 * through a texture helper owned by this table.
 */
#include "KySlalomResultsTableEntity.h"

#include "KyBasicProperty.h"
#include "KyJsonContainer.h"
#include "KyStringUtil.h"
#include "KyStuntResultsTableEntity.h"

#include <cstdio>

const KyTypeRecord KySlalomResultsTableEntity::kTypeRecord{"KySlalomResultsTableEntity",
                                                           &KyGameTableEntity::kTypeRecord};

namespace {
// Accepts the three numeric JSON types. updateDimFlags() uses it to tell a real neighbour value
// from an absent one, which would otherwise be compared as 0.
bool slalomNumber(const KyJsonContainer& value) {
    const uint32_t t = value.getType();
    return t == KyJsonContainer::kInt || t == KyJsonContainer::kFloat || t == KyJsonContainer::kInt64;
}
}  // namespace

KySlalomResultsTableEntity::KySlalomResultsTableEntity() {
    getProperties().add(new KyBasicProperty<KyColor, KyProperty::kColor>("Dim Color", m_dimColor));
    // The order of these calls must match the Column enum, whose values select the cell's content
    // below.
    addTextColumn("Place", true);
    addTextColumn("Driver", true);
    addTextColumn("Boat", false);
    addTextColumn("GatesMissed", true);
    addTextColumn("TotalTime", true);
    addImageColumn("Decal", false);
    addImageColumn("Number", false);
}

int32_t KySlalomResultsTableEntity::getRowCount() {
    const KyJsonContainer& results = KyStuntResultsTableEntity::getResults();
    return results.getType() == KyJsonContainer::kArray ? results.size() : 0;
}

void KySlalomResultsTableEntity::onUITick(const KyParams& params) {
    // The base tick runs first, then the flags are refreshed from the current results.
    KyGameTableEntity::onUITick(params);
    updateDimFlags();
}

void KySlalomResultsTableEntity::updateDimFlags() {
    // Both flags are reset before the early returns, so losing the results or the player's place
    // also removes the dimming.
    m_dimGates = m_dimTime = false;
    const KyJsonContainer& results = KyStuntResultsTableEntity::getResults();
    if (results.getType() != KyJsonContainer::kArray || results.size() == 0) return;
    // The player is found by position, as the last array element, whereas isRowHighlighted() goes
    // by the entry's "Player" value. Code that fills the list has to satisfy both.
    const KyJsonContainer& player = results[results.size() - 1];
    int place = 0;
    if (!player["Place"].getValue(place)) return;
    const KyJsonContainer& above = KyStuntResultsTableEntity::findResult(place - 1);
    const KyJsonContainer& below = KyStuntResultsTableEntity::findResult(place + 1);
    // Both neighbours must supply a number. Where either side has none, as can happen at the ends
    // of the ranking, the column stays undimmed. Gates and time are judged separately.
    if (slalomNumber(above["GatesMissed"]) && slalomNumber(below["GatesMissed"])) {
        int g = 0, a = 0, b = 0;
        player["GatesMissed"].getValue(g);
        above["GatesMissed"].getValue(a);
        below["GatesMissed"].getValue(b);
        // With 1 gate missed above and 5 below, a player with 3 lies between them and nothing is
        // dimmed, while 0 or 6 sets the flag. Equal values count as inside.
        m_dimGates = g < a || g > b;
    }
    if (slalomNumber(above["TotalTime"]) && slalomNumber(below["TotalTime"])) {
        float t = 0.0f, a = 0.0f, b = 0.0f;
        player["TotalTime"].getValue(t);
        above["TotalTime"].getValue(a);
        below["TotalTime"].getValue(b);
        m_dimTime = t < a || t > b;
    }
}

const char* KySlalomResultsTableEntity::getCellText(int32_t row, int32_t column) {
    m_text[0] = '\0';
    // The lookup takes the row unchanged; the 1 is added just for the place shown to the player.
    const KyJsonContainer& entry = KyStuntResultsTableEntity::findResult(row);
    char number[32];
    std::string text;
    bool dim = false;
    switch (column) {
    case kPlace:
        std::snprintf(number, sizeof number, "%d", int(row + 1));
        text = number;
        break;
    case kDriver: entry["Name"].getValue(text); break;
    case kBoat:
        // The entry holds a text key for the boat, so it is localised only if one was read.
        // Otherwise the cell stays empty.
        if (entry["Boat"].getValue(text)) text = getLocalizedText(text);
        break;
    case kGatesMissed: {
        int gates = 0;
        entry["GatesMissed"].getValue(gates);
        text = KyStringUtil::formatInteger(gates, number, int(sizeof number));
        dim = m_dimGates;
        break;
    }
    case kTotalTime: {
        float time = 0.0f;
        entry["TotalTime"].getValue(time);
        text = KyStringUtil::formatTimeSeconds(2, time, number, int(sizeof number));
        dim = m_dimTime;
        break;
    }
    default: break;
    }
    if (dim) {
        // The colour goes in front of the text as a macro, such as "{[128,128,128,255]}" for the
        // default. With components up to 255 it needs 19 characters plus the terminator, which
        // fits. The prefix also takes up room in m_text.
        char macro[32];
        std::snprintf(macro, sizeof macro, "{[%d,%d,%d,%d]}", int(m_dimColor.r), int(m_dimColor.g),
                      int(m_dimColor.b), int(m_dimColor.a));
        text = macro + text;
    }
    return copyText(m_text, sizeof m_text, text);
}

void KySlalomResultsTableEntity::drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect,
                                               const KyRect& source) {
    // Both image columns share one call, and its flag picks the number instead of the decal.
    if (column == kDecal || column == kNumber)
        drawEntryImage(m_textures, KyStuntResultsTableEntity::findResult(row), column == kNumber, depth, rect,
                       source);
}

bool KySlalomResultsTableEntity::isRowHighlighted(int32_t row) {
    // Starts as false, so an entry without a "Player" value is not highlighted.
    bool player = false;
    KyStuntResultsTableEntity::findResult(row)["Player"].getValue(player);
    return player;
}
