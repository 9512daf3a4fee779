/*
 * Turns rows of a data sheet into carousel items and turns the centred item into game settings.
 * buildItems filters the sheet by the subclass's column and fills m_items, which getItem and
 * onItemSelected then index. Selection looks the row up again by name, since an item keeps no lap
 * count. Choosing an item only fires the script event, so it relies on the selection having filled
 * the configuration.
 */
#include "KyTrackOverviewEntity.h"

#include <climits>
#include <cmath>

#include "KyFontMacros.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyGfxImageMacros.h"
#include "KyJsonContainer.h"
#include "KyScriptComponent.h"
#include "KyStringDB.h"

const KyTypeRecord KyTrackOverviewEntity::kTypeRecord{"KyTrackOverviewEntity", &KyOverviewEntity::kTypeRecord};

namespace {
// Only null and the empty string count as empty, so a cell holding the number 0 still offers the
// track.
bool trackCellEmpty(const KyJsonContainer& cell) {
    return cell.getType() == KyJsonContainer::kNull ||
           (cell.getType() == KyJsonContainer::kString && cell.asString().empty());
}

std::string localisedText(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id.c_str()) : id;
}
}  // namespace

KyTrackOverviewEntity::KyTrackOverviewEntity(const char* column, const char* gameType)
    : m_column(column), m_gameType(gameType) {
    createScript();
    addDataOverviewPlugs(m_maskName, m_thumbName);
}

int32_t KyTrackOverviewEntity::lapsOf(const KyJsonContainer& cell) {
    switch (cell.getType()) {
    case KyJsonContainer::kInt:
    // Clamped while still 64 bits wide, so the narrowing cast cannot wrap a large count.
    case KyJsonContainer::kInt64: return int32_t(std::clamp<int64_t>(cell.asInt64(), INT_MIN, INT_MAX));
    case KyJsonContainer::kFloat: {
        const float laps = std::trunc(cell.asFloat());
        // The upper bound is the largest float below 2^31; INT_MAX itself would round up to 2^31
        // and overflow the cast. NaN and infinity give 0, and 2.9 arrives here as 2.
        return std::isfinite(laps) ? int32_t(std::clamp(laps, -2147483648.0f, 2147483520.0f)) : 0;
    }
    default: return 0;
    }
}

void KyTrackOverviewEntity::buildItems() {
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return;
    const KyJsonContainer& sheet = util->getSheet("Tracks");
    const int trackCol = KyGameUtil::findSheetColumn(sheet, "Track");
    const int offerCol = KyGameUtil::findSheetColumn(sheet, m_column);
    if (offerCol < 0) return;
    // Starts at 1, so row 0 never becomes an item.
    for (int r = 1; r < sheet.size(); ++r) {
        const KyJsonContainer& row = sheet[r];
        if (trackCellEmpty(row[offerCol])) continue;
        KyOverviewTrackItem item;
        if (trackCol >= 0 && row[trackCol].getType() == KyJsonContainer::kString) item.name = row[trackCol].asString();
        item.description = item.name + "_Desc";
        item.image = "UI/SelectionIcons/Track_" + item.name;
        item.mask = m_maskName;
        item.thumbIcon = m_thumbName;
        m_items.push_back(item);
    }
}

void KyTrackOverviewEntity::getItem(int32_t index, KyHorizontalListItemData& data) const {
    // The index is not checked here: callers must pass 0 to getItemCount() - 1.
    fillItemData(m_items[size_t(index)], data);
}

void KyTrackOverviewEntity::onItemSelected(int32_t index) {
    const KyOverviewTrackItem& item = m_items[size_t(index)];
    if (KyFontMacros* macros = KyFontMacros::instance()) {
        macros->setMacro("SELECTED_TRACK", localisedText(item.name).c_str());
        macros->setMacro("SELECTED_TRACK_DESC", localisedText(item.description).c_str());
    }
    if (KyGfxImageMacros* images = KyGfxImageMacros::instance())
        images->setMacroTextureAsset("UIMacro/SelectedTrack", item.image.c_str());
    // The macros are already set by now, so a missing row still updates the display while the game
    // configuration keeps its earlier values.
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return;
    const KyJsonContainer& sheet = util->getSheet("Tracks");
    const KyJsonContainer* row = KyGameUtil::findSheetRow(sheet, "Track", item.name.c_str());
    if (!row) return;
    KyGameConfig& config = KyGameConfig::current();
    config.projectAsset = "Games/" + item.name + "_Race";
    config.trackName = item.name;
    config.lapCount = lapsOf(KyGameUtil::sheetCell(sheet, *row, "Laps"));
    config.gameType = m_gameType;
    // Runs last, so a subclass sees the finished fields and can override them.
    configureTrack(config);
}

void KyTrackOverviewEntity::onItemChosen(int32_t) { m_script->fire("ItemChosen"); }
